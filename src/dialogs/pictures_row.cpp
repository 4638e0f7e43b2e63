// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/pictures_row.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/prompts.h"
#include "reports/report_pictures.h"
#include "widgets/dialog_support.h"
#include "widgets/plain_text.h"

namespace velmora {
namespace {

// Shows an item's further pictures as tiles and offers to add another. The row keeps no list of
// its own: refresh() asks the pictures callback, rebuilds the tiles and selects the role to offer
// next. Adding and removing go out through the callbacks in Actions, each followed by a refresh();
// a change made elsewhere shows only when the owner calls refresh(). The size here is in logical
// pixels, which tile() scales to the screen.
constexpr int kThumbnailPixels = 72;

}  // namespace

// prompts is kept as a reference and has to outlive the row. refresh() comes last because it uses
// tiles_ and role_; it also calls the pictures callback, which must therefore work before this
// constructor returns.
PicturesRow::PicturesRow(Prompts& prompts, Actions actions, QWidget* parent)
    : QWidget(parent), prompts_(prompts), actions_(std::move(actions))
{
    setObjectName(QStringLiteral("pictures_row"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 4, 0, 4);
    auto* tiles = new QWidget(this);
    tiles_ = new QHBoxLayout(tiles);
    tiles_->setContentsMargins(0, 0, 0, 0);
    column->addWidget(tiles);

    auto* adding = new QWidget(this);
    auto* add_layout = new QHBoxLayout(adding);
    add_layout->setContentsMargins(0, 0, 0, 0);
    role_ = new QComboBox(adding);
    role_->setObjectName(QStringLiteral("picture_role"));
    // The label is what the user reads, the role itself is the item data: refresh() searches by it
    // and add_picture() passes it on.
    for (const char* role : kPictureRoles)
        role_->addItem(QString::fromStdString(picture_role_label(role)), QString::fromLatin1(role));
    add_layout->addWidget(role_);
    auto* add = new QPushButton(QStringLiteral("🖼️ Add Picture..."), adding);
    add->setObjectName(QStringLiteral("add_picture_button"));
    add->setMinimumWidth(char_width(add, 15));
    connect(add, &QPushButton::clicked, this, [this] { add_picture(); });
    add_layout->addWidget(add);
    add_layout->addStretch(1);
    column->addWidget(adding);
    refresh();
}

void PicturesRow::refresh()
{
    // takeAt() hands the layout item over, so it is deleted here. The closing stretch is an item
    // as well, but has no widget.
    while (QLayoutItem* item = tiles_->takeAt(0)) {
        // Deletion is put off because refresh() also runs from the click of a Remove button inside
        // one of these tiles; deleting at once would destroy the button while its signal is still
        // being handled.
        if (QWidget* widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    const std::vector<ItemPicture> pictures = actions_.pictures();
    if (pictures.empty()) {
        QLabel* none = plain_label(QStringLiteral("No further pictures (obverse, reverse, certificate)"), this);
        none->setObjectName(QStringLiteral("no_pictures"));
        set_text_colour(none, kGrey);
        tiles_->addWidget(none);
    }
    for (const ItemPicture& picture : pictures)
        tiles_->addWidget(tile(picture));
    // The stretch keeps the tiles to the left; it has to be added anew each time, as the loop
    // above takes it out too.
    tiles_->addStretch(1);
    // Role after role: the one not yet given comes next.
    for (const char* role : {"obverse", "reverse"}) {
        const bool given = std::any_of(pictures.begin(), pictures.end(),
                                       [role](const ItemPicture& p) { return p.role == role; });
        if (!given) {
            role_->setCurrentIndex(role_->findData(QString::fromLatin1(role)));
            return;
        }
    }
    // Reached when both sides are given. With only a reverse the loop has already chosen
    // "obverse", with only an obverse "reverse".
    role_->setCurrentIndex(role_->findData(QStringLiteral("other")));
}

QWidget* PicturesRow::tile(const ItemPicture& picture)
{
    auto* tile = new QWidget(this);
    tile->setObjectName(QStringLiteral("picture_%1").arg(picture.place));
    auto* layout = new QVBoxLayout(tile);
    layout->setContentsMargins(0, 0, 6, 0);
    layout->setSpacing(2);
    // The picture is read for the screen's real pixels and then marked with the ratio. At a ratio
    // of 2 the box is 144 by 144, and setDevicePixelRatio() makes it fill 72 logical pixels
    // without blurring.
    const qreal ratio = devicePixelRatioF();
    const QSize box(int(kThumbnailPixels * ratio), int(kThumbnailPixels * ratio));
    QImage image = read_picture(picture.path, box);
    auto* thumbnail = new QLabel(tile);
    thumbnail->setObjectName(QStringLiteral("thumbnail"));
    thumbnail->setFixedSize(kThumbnailPixels, kThumbnailPixels);
    thumbnail->setAlignment(Qt::AlignCenter);
    thumbnail->setFrameShape(QFrame::StyledPanel);
    // A picture that cannot be read still gets a tile, so that its Remove button stays within
    // reach.
    if (image.isNull()) {
        thumbnail->setTextFormat(Qt::PlainText);
        thumbnail->setText(QStringLiteral("Unreadable"));
    } else {
        QPixmap pixmap = QPixmap::fromImage(std::move(image));
        pixmap.setDevicePixelRatio(ratio);
        thumbnail->setPixmap(pixmap);
    }
    layout->addWidget(thumbnail, 0, Qt::AlignHCenter);
    QLabel* role = plain_label(QString::fromStdString(picture_role_label(picture.role)), tile);
    role->setAlignment(Qt::AlignHCenter);
    layout->addWidget(role);
    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(2);
    auto* view = new QPushButton(QStringLiteral("👁️"), tile);
    view->setObjectName(QStringLiteral("view_picture"));
    view->setToolTip(QStringLiteral("View"));
    auto* remove = new QPushButton(QStringLiteral("❌"), tile);
    remove->setObjectName(QStringLiteral("remove_picture"));
    remove->setToolTip(QStringLiteral("Remove"));
    for (QPushButton* b : {view, remove}) {
        b->setMaximumWidth(char_width(b, 5));
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    // The path and the picture are captured by value: the argument refers into a vector local to
    // refresh(), which is gone when a button is clicked.
    const QString path = QString::fromStdString(picture.path);
    connect(view, &QPushButton::clicked, this, [this, path] { actions_.view(path); });
    connect(remove, &QPushButton::clicked, this, [this, picture] {
        actions_.remove(picture);
        refresh();
    });
    return tile;
}

void PicturesRow::add_picture()
{
    const QString source =
        prompts_.open_file(window(), QStringLiteral("Select %1 Picture").arg(role_->currentText()),
                           QStringLiteral("Image files (*.jpg *.jpeg *.png *.gif *.bmp);;All files (*.*)"));
    // An empty path means no file was picked, so neither the callback nor a refresh is needed.
    if (source.isEmpty())
        return;
    actions_.add({role_->currentData().toString().toStdString(), source.toStdString(), 0});
    refresh();
}

}  // namespace velmora
