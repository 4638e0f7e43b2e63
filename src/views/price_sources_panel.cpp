// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/price_sources_panel.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "widgets/plain_text.h"

namespace velmora {
namespace {

// What each source's terms ask and say, on its check box.
constexpr const char* kSourceTerms[] = {
    "Futures quotes of the five metals and the four exchange rates; asked first.",
    "Keyless spot prices; its terms ask clients to keep an answer for 30 seconds, which Velmora does.",
    "The euro reference rates of the European Central Bank, published around 16:00 CET on working days "
    "for information only; used when the quotes service has no rate.",
};

// Runs parallel to kSourceTerms: the constructor takes its loop bound from this array and reads
// both with the same index, so a title without a matching term would read past the end of the
// terms.
constexpr const char* kSourceTitles[] = {
    "1. Quotes service (metal futures, exchange rates)",
    "2. Spot price service, gold-api.com (metals)",
    "3. European Central Bank reference rates (exchange rates)",
};

}  // namespace

// Calls actions.enabled once for each source while building, so it must be callable by then; an
// empty std::function would throw std::bad_function_call.
PriceSourcesPanel::PriceSourcesPanel(Actions actions, QWidget* parent)
    : QGroupBox(QStringLiteral("Price Sources"), parent)
{
    setObjectName(QStringLiteral("price_sources"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(10, 10, 10, 10);
    grid->setHorizontalSpacing(15);
    int row = 0;
    for (size_t s = 0; s < std::size(kSourceTitles); ++s, ++row) {
        auto* box = new QCheckBox(QString::fromUtf8(kSourceTitles[s]), this);
        box->setObjectName(QStringLiteral("price_source_%1").arg(s));
        // Set before toggled is connected, so showing the starting state does not call
        // set_enabled.
        box->setChecked(actions.enabled(s));
        box->setToolTip(QString::fromUtf8(kSourceTerms[s]));
        // The index and the callback are captured by value because the loop variable and the
        // actions parameter are gone when the signal fires.
        connect(box, &QCheckBox::toggled, this, [s, set = actions.set_enabled](bool on) { set(s, on); });
        grid->addWidget(box, row, 0);
        auto* state = plain_label(QStringLiteral("Not asked yet"), this);
        state->setObjectName(QStringLiteral("price_source_state_%1").arg(s));
        state->setWordWrap(true);
        grid->addWidget(state, row, 1);
        boxes_.push_back(box);
        states_.push_back(state);
    }
    grid->setColumnStretch(1, 1);
    auto* note = plain_label(QStringLiteral("Tried in this order: a failure moves to the next source at once, and a "
                                            "source that fails 5 times in a row is skipped for 60 seconds."),
                             this);
    note->setWordWrap(true);
    // The loop leaves row at the number of sources: with three, the note spans both columns of row
    // 3 and the button goes in row 4.
    grid->addWidget(note, row, 0, 1, 2);
    test_ = new QPushButton(QStringLiteral("🧪 Test Sources"), this);
    test_->setObjectName(QStringLiteral("test_sources_button"));
    connect(test_, &QPushButton::clicked, this, [test = actions.test] { test(); });
    grid->addWidget(test_, row + 1, 0, Qt::AlignLeft);
}

// Pairs lines with sources by position and stops at the shorter list: given two lines, the third
// label keeps its text.
void PriceSourcesPanel::show_states(const std::vector<std::string>& lines)
{
    for (size_t s = 0; s < states_.size() && s < lines.size(); ++s)
        states_[s]->setText(QString::fromStdString(lines[s]));
}

}  // namespace velmora
