#pragma once

// For the sweeps over every field of the effect-size drawer: the drawer
// reached by "Determine =>" and closed by its "Close", the choices its panels
// offer made one after another as a user makes them, and the input fields
// each state shows.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "app/panels/anova_forms.h"
#include "app/panels/goodness_of_fit_form.h"
#include "app/panels/panel_test_support.h"
#include "app/panels/rm_forms.h"
#include "effectsize/panel_table.h"
#include "power/f/power_f_multivariate.h"

namespace drawer_sweep {

// The caption that names `edit` on its form: the label or choice button
// beside it on the left, else the one right above it.
inline QString CaptionOf(const QLineEdit* edit) {
    const QWidget* form = edit->parentWidget();
    const QRect field = edit->geometry();
    const QWidget* left = nullptr;
    const QWidget* above = nullptr;
    for (const QWidget* w : form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (w == edit || w->isHidden() || qobject_cast<const QGroupBox*>(w)) continue;
        if (!qobject_cast<const QLabel*>(w) && !qobject_cast<const QAbstractButton*>(w)) continue;
        const QRect r = w->geometry();
        if (r.top() <= field.center().y() && field.center().y() <= r.bottom() &&
            r.right() <= field.center().x()) {
            if (!left || r.right() > left->geometry().right()) left = w;
        } else if (r.bottom() <= field.top() + 2 && r.left() <= field.right() &&
                   field.left() <= r.right()) {
            if (!above || r.bottom() > above->geometry().bottom()) above = w;
        }
    }
    const QWidget* caption = left ? left : above;
    QString text;
    if (auto* label = qobject_cast<const QLabel*>(caption)) text = label->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(caption)) text = button->text();
    text.remove(QLatin1Char('&'));
    text = text.trimmed();
    while (text.endsWith(QLatin1Char(':')) || text.endsWith(QLatin1Char('=')))
        text = text.chopped(1).trimmed();
    return text;
}

// Whether `text` holds `word` with neither a letter nor a digit beside it.
inline bool HoldsWord(const QString& text, const QString& word) {
    for (qsizetype at = text.indexOf(word, 0, Qt::CaseInsensitive); at >= 0;
         at = text.indexOf(word, at + 1, Qt::CaseInsensitive)) {
        const qsizetype end = at + word.size();
        if ((at == 0 || !text[at - 1].isLetterOrNumber()) &&
            (end == text.size() || !text[end].isLetterOrNumber()))
            return true;
    }
    return false;
}

// Whether `message` names field `id` of `panel`: it opens with the name of
// the field and ": " (a caption the panel shows, or the name the panel gives
// a field without a label), or it speaks of the field by its caption, or
// in words of its own of a quantity that is no other field's: a message
// that speaks of another field by its caption (a proportion it would
// derive) names that one.
inline bool NamesTheField(const std::string& message, const CEffectSizePanel* panel, int id) {
    const QString text = QString::fromStdString(message);
    const QString caption = CaptionOf(panel->Edit(id));
    if (caption.size() >= 2 && HoldsWord(text, caption)) return true;
    const std::size_t colon = message.find(": ");
    if (colon != std::string::npos && colon > 0 && message.find('\n') > colon) {
        const std::string name = message.substr(0, colon);
        return panel->FieldName(id) == name || caption.toStdString() == name ||
               caption.contains(QString::fromStdString(name));
    }
    for (const QWidget* control : panel->Controls()) {
        const auto* other = qobject_cast<const QLineEdit*>(control);
        if (!other || other == panel->Edit(id) || !other->isVisible() || other->isReadOnly())
            continue;
        const QString otherCaption = CaptionOf(other);
        if (otherCaption.size() >= 2 && HoldsWord(text, otherCaption)) return false;
    }
    return true;
}

// One choice a user can make on a panel: an entry of a list, a radio button
// or a check box's other state.
struct Choice {
    int panel = 0;
    int id = 0;
    int option = 0;
    std::string key;
};

class DrawerSweepTest : public panel_test::MainWindowTest {
  protected:
    std::vector<CEffectSizePanel*> Panels() {
        std::vector<CEffectSizePanel*> panels;
        CDrawerWnd* drawer = frame->EffectSizeDrawer();
        for (int i = 0; drawer && i < drawer->PanelCount(); ++i)
            panels.push_back(dynamic_cast<CEffectSizePanel*>(drawer->Panel(i)));
        return panels;
    }
    // "Determine =>" clicked with the main window active; the drawer then
    // active.
    bool OpenDrawer() {
        frame->activateWindow();
        widget_test::RunEventsUntil([&] { return frame->isActiveWindow(); }, 5000);
        QTest::mouseClick(DetermineButton(), Qt::LeftButton);
        CDrawerWnd* drawer = frame->EffectSizeDrawer();
        return drawer &&
               widget_test::RunEventsUntil([&] { return drawer->isActiveWindow(); }, 5000);
    }
    // Every test of the panel table, with the mean correlation on and, where
    // a panel depends on it, off: the test chosen, the drawer opened by
    // "Determine =>", `sweep` run and the drawer closed. The ids of the
    // table that name no test here gather in `skipped`.
    void ForEachOpening(std::set<int>* skipped, const std::function<void()>& sweep) {
        for (const effectsize::PanelRow& row : effectsize::PanelTable()) {
            for (int testId : row.testIds) {
                for (const bool meanCorrelation : {true, false}) {
                    if (!meanCorrelation && row.panelsOptionOff.empty()) continue;
                    if (!frame->SelectTest(testId)) {
                        skipped->insert(testId);
                        continue;
                    }
                    SCOPED_TRACE("test " + std::to_string(testId) +
                                 (meanCorrelation ? "" : ", mean correlation off"));
                    if (auto* multi = dynamic_cast<PowerFRepMMultiBetween*>(frame->CurrentTest()))
                        multi->useMeanCorrelation = meanCorrelation;
                    ASSERT_TRUE(OpenDrawer());
                    sweep();
                    CloseDrawer();
                }
            }
        }
    }
    // "Close" of the panel that shows it.
    void CloseDrawer() {
        for (CEffectSizePanel* panel : Panels()) {
            QAbstractButton* close =
                panel ? panel->Button(CEffectSizePanel::kCloseButtonId) : nullptr;
            if (close && close->isVisible()) {
                QTest::mouseClick(close, Qt::LeftButton);
                return;
            }
        }
        ADD_FAILURE() << "no Close";
    }
    // The effect size the drawer shows, from the panel that holds it.
    QString Result() {
        for (CEffectSizePanel* panel : Panels()) {
            if (panel && panel->Edit(CEffectSizePanel::kEffectSizeId))
                return panel->ControlText(CEffectSizePanel::kEffectSizeId);
        }
        return QStringLiteral("<none>");
    }
    static void TypeInto(QLineEdit* edit, const QString& text) {
        QTest::mouseClick(edit, Qt::LeftButton);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    std::vector<std::string> Messages() const {
        std::vector<std::string> texts;
        for (const auto& message : dialogs.messages) texts.push_back(message.text.toStdString());
        return texts;
    }
    // The counts whose Enter sizes the panel's table instead of calculating.
    static bool SizesATable(const std::string& owner, int id) {
        static const std::set<std::pair<std::string, int>> counts = {
            {typeid(CEff_F_Anova_Omni).name(), CEff_F_Anova_Omni::kGroupCountId},
            {typeid(CEff_F_RMM_Omni).name(), CEff_F_RMM_Omni::kGroupCountId},
            {typeid(CEff_CHI_GoF_Cont).name(), CEff_CHI_GoF_Cont::kCellsId},
        };
        return counts.count({owner, id}) > 0;
    }
    // The input fields the drawer shows now, as (panel, control id).
    std::vector<std::pair<int, int>> InputFields() {
        const std::vector<CEffectSizePanel*> panels = Panels();
        std::vector<std::pair<int, int>> inputs;
        for (int p = 0; p < static_cast<int>(panels.size()); ++p) {
            for (QWidget* control : panels[p] ? panels[p]->Controls() : std::vector<QWidget*>{}) {
                auto* edit = qobject_cast<QLineEdit*>(control);
                if (edit && edit->isVisible() && edit->isEnabled() && !edit->isReadOnly())
                    inputs.emplace_back(p, panels[p]->IdOf(edit));
            }
        }
        return inputs;
    }

    // The choices the panels offer now, and whether each is the one made.
    std::vector<std::pair<Choice, bool>> Choices() {
        std::vector<std::pair<Choice, bool>> choices;
        const std::vector<CEffectSizePanel*> panels = Panels();
        for (int p = 0; p < static_cast<int>(panels.size()); ++p) {
            if (!panels[p]) continue;
            const std::string owner = std::to_string(p) + typeid(*panels[p]).name();
            for (QWidget* control : panels[p]->Controls()) {
                if (!control->isVisible() || !control->isEnabled()) continue;
                const int id = panels[p]->IdOf(control);
                const auto add = [&](int option, bool made) {
                    const std::string key =
                        owner + ":" + std::to_string(id) + ":" + std::to_string(option);
                    choices.push_back({{p, id, option, key}, made});
                };
                if (auto* list = qobject_cast<QComboBox*>(control)) {
                    for (int i = 0; i < list->count(); ++i) add(i, list->currentIndex() == i);
                } else if (auto* radio = qobject_cast<QRadioButton*>(control)) {
                    add(1, radio->isChecked());
                } else if (auto* box = qobject_cast<QCheckBox*>(control)) {
                    add(0, !box->isChecked());
                    add(1, box->isChecked());
                }
            }
        }
        return choices;
    }
    // Makes `choice` as a user does: a click on the button, or the entry
    // chosen from the list.
    void Make(const Choice& choice) {
        CEffectSizePanel* panel = Panels()[choice.panel];
        if (QComboBox* list = panel->List(choice.id)) {
            list->setCurrentIndex(choice.option);
            emit list->activated(choice.option);
            return;
        }
        QAbstractButton* button = panel->Button(choice.id);
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    }
    // Runs `sweep` in the state the drawer opened in, then after each choice
    // not made before, one after another, until every choice was made.
    void ForEachState(const std::function<void()>& sweep) {
        std::set<std::string> made;
        std::string state = "as opened";
        for (;;) {
            SCOPED_TRACE(state);
            ++states;
            sweep();
            std::optional<Choice> next;
            for (const auto& [choice, chosen] : Choices()) {
                if (chosen) made.insert(choice.key);
                if (!chosen && !next && !made.count(choice.key)) next = choice;
            }
            if (!next) break;
            made.insert(next->key);
            dialogs.messages.clear();
            Make(*next);
            state = "after choice " + next->key;
        }
    }

    int states = 0;
};

}  // namespace drawer_sweep
