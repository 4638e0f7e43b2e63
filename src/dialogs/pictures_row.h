// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

#include <functional>
#include <vector>

#include "records/item_pictures.h"

class QComboBox;
class QHBoxLayout;

namespace velmora {

class Prompts;

// The further pictures of Add and Edit Item (obverse, reverse, certificate):
// a thumbnail of each with its role, View and Remove, then a role and
// "🖼️ Add Picture...". What adding and removing do is the dialog's: Edit
// changes the holding at once, undoably; Add keeps them until the save.
class PicturesRow final : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<std::vector<ItemPicture>()> pictures;  // as they stand now
        std::function<void(const ItemPicture& chosen)> add;  // chosen.path: the file picked
        std::function<void(const ItemPicture& picture)> remove;
        std::function<void(const QString& path)> view;
    };
    PicturesRow(Prompts& prompts, Actions actions, QWidget* parent);

    // Shows the pictures as they stand, after a change made elsewhere.
    void refresh();
    void add_picture();

private:
    QWidget* tile(const ItemPicture& picture);

    Prompts& prompts_;
    Actions actions_;
    QHBoxLayout* tiles_ = nullptr;
    QComboBox* role_ = nullptr;
};

}  // namespace velmora
