// Every input field of the effect-size drawer, in every panel and every mode
// a user can choose, given the texts that have no meaning in many fields (a
// negative number, one just below 0, 0, a fraction, one far beyond any
// bound, a word, nothing) on every path that reads it: Enter, "Calculate",
// "Calculate and transfer" clicked and pressed with Space, "Sync values", a
// change of mode, and the drawer closed and opened again, with Enter pressed
// before closing or the text only typed. Each text is either refused with
// one message that names the field (and, where it states the field's
// bounds, bounds that hold), the text kept as typed, the focus on the field
// and nothing transferred; or it calculates, the same effect size on every
// path, and a transfer brings that effect size to the main window. The
// tests and their panels come from the drawer's panel table and the fields
// and modes from the forms, so that a panel, mode or field added later is
// swept too.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "app/panels/drawer_sweep_test_support.h"
#include "effectsize/leading_number.h"
#include "effectsize/panel_table.h"
#include "platform/widget_test_main.h"
#include "power/f/power_f_multivariate.h"

namespace {

using drawer_sweep::Choice;

// Texts that have no meaning in many fields: below 0 and just below it, 0,
// a fraction where a count is asked, far beyond any count's or
// proportion's bound, no number, nothing.
const char* const kTexts[] = {"-1", "-1e-300", "0", "2.5", "1e9", "abc", ""};

enum Path { kEnter, kCalculate, kTransferClicked, kTransferPressed, kSync, kModeChange };
const char* const kPathNames[] = {
    "Enter", "Calculate", "transfer clicked", "transfer pressed", "Sync values", "mode change"};

class EveryFieldEveryPath : public drawer_sweep::DrawerSweepTest {
  protected:
    // What the main window shows: every input, the effect size among them.
    std::vector<std::string> MainTexts() {
        std::vector<std::string> texts;
        if (const PropertyList* inputs = frame->ShownInputs()) {
            for (const Property* input : *inputs) texts.push_back(input->name + "=" + input->text);
        }
        return texts;
    }
    std::string MainEffectSize() {
        CQuorixMainCompForm* main = frame->EditFieldForm();
        const int row = main->EffectSizeRow();
        return row < 0 ? std::string()
                       : main->ControlText(form_tables::InputEditId(row)).toStdString();
    }
    // The refusals and warnings shown: a question before a count changes is
    // part of a transfer, not a refusal.
    std::vector<std::string> Refusals() const {
        std::vector<std::string> texts;
        for (const auto& message : dialogs.messages) {
            if (message.icon != platform::MessageIcon::Question)
                texts.push_back(message.text.toStdString());
        }
        return texts;
    }

    // The "Sync values" button of `panel`, found by its caption.
    static QAbstractButton* SyncButton(CEffectSizePanel* panel) {
        for (QWidget* control : panel->Controls()) {
            auto* button = qobject_cast<QAbstractButton*>(control);
            if (button && button->isVisible() && button->text() == QStringLiteral("Sync values"))
                return button;
        }
        return nullptr;
    }
    // The first mode of `panel` a click would choose: a radio button shown
    // and not checked.
    static QRadioButton* OtherMode(CEffectSizePanel* panel) {
        for (QWidget* control : panel->Controls()) {
            auto* radio = qobject_cast<QRadioButton*>(control);
            if (radio && radio->isVisible() && radio->isEnabled() && !radio->isChecked())
                return radio;
        }
        return nullptr;
    }
    static std::vector<QRadioButton*> CheckedModes(CEffectSizePanel* panel) {
        std::vector<QRadioButton*> checked;
        for (QWidget* control : panel->Controls()) {
            auto* radio = qobject_cast<QRadioButton*>(control);
            if (radio && radio->isChecked()) checked.push_back(radio);
        }
        return checked;
    }

    // Chooses `modes` again after a change of mode went through.
    void GiveBack(const std::vector<QRadioButton*>& modes) {
        for (QRadioButton* mode : modes)
            QTest::mouseClick(mode, Qt::LeftButton, {}, QPoint(6, mode->height() / 2));
        dialogs.messages.clear();
    }

    // The paths that read field `edit` of `panel`.
    static std::vector<Path> PathsOf(CEffectSizePanel* panel) {
        std::vector<Path> paths = {kEnter, kCalculate, kTransferClicked, kTransferPressed};
        if (SyncButton(panel)) paths.push_back(kSync);
        if (OtherMode(panel)) paths.push_back(kModeChange);
        return paths;
    }
    // Goes `path` with the text in field `edit`. A button takes the focus
    // as the mouse goes down on it or as the user tabs to it; a field that
    // checks itself when left reports there, and the message box, modal,
    // takes the release or the key: the button is not clicked.
    void Go(Path path, CEffectSizePanel* panel, QLineEdit* edit) {
        const auto click = [this](QAbstractButton* button) {
            const QPoint at(6, button->height() / 2);
            QTest::mousePress(button, Qt::LeftButton, {}, at);
            if (!dialogs.messages.empty()) {
                button->setDown(false);
                return;
            }
            QTest::mouseRelease(button, Qt::LeftButton, {}, at);
        };
        switch (path) {
            case kEnter:
                QTest::keyClick(edit, Qt::Key_Return);
                break;
            case kCalculate:
                click(panel->Button(CEffectSizePanel::kCalculateButtonId));
                break;
            case kTransferClicked:
                click(panel->Button(CEffectSizePanel::kTransferButtonId));
                break;
            case kTransferPressed: {
                QAbstractButton* transfer = panel->Button(CEffectSizePanel::kTransferButtonId);
                transfer->setFocus(Qt::TabFocusReason);
                if (dialogs.messages.empty()) QTest::keyClick(transfer, Qt::Key_Space);
                break;
            }
            case kSync:
                click(SyncButton(panel));
                break;
            case kModeChange:
                click(OtherMode(panel));
                break;
        }
    }

    // A message that names field `id` of `panel` and states bounds: the
    // lower bound and the upper bound both taken there, the number below
    // the lower bound refused with that same message.
    void CheckStatedBounds(CEffectSizePanel* panel, int id, const std::string& message,
                           const QString& own) {
        static const QRegularExpression bounds(QStringLiteral("between (-?[0-9]+) and (-?[0-9]+)"));
        const QRegularExpressionMatch match = bounds.match(QString::fromStdString(message));
        if (!match.hasMatch()) return;
        const long low = match.captured(1).toLong();
        const long high = match.captured(2).toLong();
        // The field's name as the message opens with it.
        const std::string name = message.substr(0, message.find(": ") + 1);
        QLineEdit* edit = panel->Edit(id);
        for (const long taken : {low, high}) {
            TypeInto(edit, QString::number(taken));
            dialogs.messages.clear();
            QTest::keyClick(edit, Qt::Key_Return);
            for (const std::string& refusal : Refusals())
                EXPECT_NE(refusal.substr(0, name.size()), name)
                    << taken << " refused though \"" << message << "\" takes it: " << refusal;
        }
        TypeInto(edit, QString::number(low - 1));
        dialogs.messages.clear();
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_EQ(Refusals(), std::vector<std::string>{message}) << low - 1;
        TypeInto(edit, own);
    }

    // The drawer just opened by "Determine =>" has the text of the field
    // with the focus selected: what the user types replaces it.
    void ExpectReadyToTypeOver() {
        auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        if (!edit || edit->isReadOnly()) return;
        const QString before = edit->text();
        QTest::keyClicks(edit, QStringLiteral("7"));
        EXPECT_EQ(edit->text(), QStringLiteral("7")) << "typed into " << before.toStdString();
        TypeInto(edit, before);
    }

    // Every text on every path in every input field the drawer shows now;
    // then, for one text Enter refuses, the drawer closed and opened again.
    void SweepFields() {
        const std::vector<std::pair<int, int>> inputs = InputFields();
        for (const auto& [p, id] : inputs) {
            const std::string where =
                "panel " + std::to_string(p) + ", field " + std::to_string(id);
            SCOPED_TRACE(where);
            ++fields;
            CEffectSizePanel* panel = Panels()[p];
            QLineEdit* edit = panel->Edit(id);
            const std::string owner = typeid(*panel).name();
            const QString own = edit->text();
            // The texts Enter refused, each with what it said.
            std::vector<std::pair<std::string, std::vector<std::string>>> refusedByEnter;
            for (const char* text : kTexts) {
                std::optional<std::string> computed;
                for (const Path path : PathsOf(panel)) {
                    SCOPED_TRACE(std::string("\"") + text + "\", " + kPathNames[path]);
                    ++cases;
                    TypeInto(edit, QString::fromLatin1(text));
                    const std::vector<std::string> before = MainTexts();
                    const std::vector<QRadioButton*> modes = CheckedModes(panel);
                    dialogs.messages.clear();
                    Go(path, panel, edit);
                    const std::vector<std::string> refusals = Refusals();
                    const std::string shown = edit->text().toStdString();
                    const bool calculated = Result() != CEffectSizePanel::kUnknown;
                    const bool modeChanged = CheckedModes(panel) != modes;
                    if (!refusals.empty()) {
                        EXPECT_EQ(refusals.size(), 1u) << ::testing::PrintToString(refusals);
                        if (shown != text && !modeChanged) {
                            // Only a notice that the value was held at the
                            // admissible end changes what was typed, and
                            // only to a value of its sign: a number no value
                            // of its sign means is refused.
                            double typed = 0.0;
                            double held = 0.0;
                            EXPECT_TRUE(effectsize::ReadWholeNumber(text, &typed) &&
                                        effectsize::ReadWholeNumber(shown, &held) &&
                                        (typed > 0.0 ? held > 0.0 : typed < 0.0 && held < 0.0))
                                << "changed to " << shown << " with " << refusals[0];
                        } else if (shown == text) {
                            // The field typed into, or the one the check
                            // refused for it and focused (a total sample
                            // size too small for the predictors typed).
                            const auto* focused =
                                qobject_cast<QLineEdit*>(QApplication::focusWidget());
                            EXPECT_TRUE(drawer_sweep::NamesTheField(refusals[0], panel, id) ||
                                        (focused && focused != edit &&
                                         panel->isAncestorOf(focused) &&
                                         drawer_sweep::NamesTheField(refusals[0], panel,
                                                                     panel->IdOf(focused))))
                                << refusals[0];
                        }
                        if (shown == text && !calculated && !modeChanged) {
                            // Refused: the mode stays, nothing is transferred.
                            EXPECT_EQ(MainTexts(), before) << refusals[0];
                            if (path == kEnter) {
                                refusedByEnter.emplace_back(text, refusals);
                                if (checkedBounds.insert({owner, id}).second)
                                    CheckStatedBounds(panel, id, refusals[0], own);
                            }
                        }
                        // A notice beside a calculation or a change of mode
                        // (a ratio without a value for these proportions)
                        // lets it go on.
                        if (modeChanged) GiveBack(modes);
                    } else if (path == kSync || path == kModeChange) {
                        EXPECT_EQ(MainTexts(), before);
                        if (CheckedModes(panel) != modes) GiveBack(modes);
                    } else if (!(path == kEnter && SizesATable(owner, id))) {
                        // Calculated: the same effect size on every path, a
                        // finite number, and a transfer brings it over.
                        const std::string result = Result().toStdString();
                        double value = 0.0;
                        EXPECT_TRUE(effectsize::ReadWholeNumber(result, &value) &&
                                    std::isfinite(value))
                            << "neither refused nor calculated: " << result;
                        if (!computed) computed = result;
                        EXPECT_EQ(result, *computed);
                        if (path == kTransferClicked || path == kTransferPressed) {
                            double arrived = 0.0;
                            EXPECT_TRUE(effectsize::ReadWholeNumber(MainEffectSize(), &arrived) &&
                                        std::fabs(arrived - value) <=
                                            1e-6 * std::max(1.0, std::fabs(value)))
                                << MainEffectSize() << " transferred for " << result;
                        }
                    }
                    dialogs.messages.clear();
                }
                TypeInto(edit, own);
            }

            // Closed with a refused text in the field and opened again: the
            // field is refused once, as Enter refused it, whether Enter was
            // pressed there before closing or the text was only typed. Typed
            // only, every text that Enter refused in words of its own.
            std::set<std::vector<std::string>> said;
            for (const auto& [kept, enterSays] : refusedByEnter) {
                if (!said.insert(enterSays).second) continue;
                CloseAndOpenAgain(p, id, kept, false, enterSays);
                if (HasFatalFailure()) return;
            }
            if (refusedByEnter.empty()) continue;
            const auto& [kept, enterSays] = refusedByEnter[fields % refusedByEnter.size()];
            CloseAndOpenAgain(p, id, kept, true, enterSays);
        }
    }

    // `kept` typed into field `id` of panel `p`, Enter pressed there or
    // not, the drawer closed with Esc and opened again by "Determine =>":
    // the one message is what Enter said in the field (`enterSays`), the
    // text is kept as typed and the main window is as it was.
    void CloseAndOpenAgain(int p, int id, const std::string& kept, bool pressEnter,
                           const std::vector<std::string>& enterSays) {
        SCOPED_TRACE("\"" + kept + "\" kept through closing and opening, " +
                     (pressEnter ? "Enter pressed" : "typed without Enter"));
        ++reopenings;
        CEffectSizePanel* panel = Panels()[p];
        QLineEdit* edit = panel->Edit(id);
        const std::string owner = typeid(*panel).name();
        const QString own = edit->text();
        // A transfer changed the main window since the drawer opened: a
        // set-up follows what the main window holds then, over the field
        // kept. Opened once more, the drawer starts from the main window
        // as it is.
        if (MainTexts() != mainAtOpening) {
            QTest::keyClick(edit, Qt::Key_Escape);
            ASSERT_TRUE(OpenDrawer());
            dialogs.messages.clear();
            panel = Panels()[p];
            edit = panel->Edit(id);
        }
        TypeInto(edit, QString::fromStdString(kept));
        dialogs.messages.clear();
        if (pressEnter) {
            QTest::keyClick(edit, Qt::Key_Return);
            EXPECT_EQ(Refusals(), enterSays);
            dialogs.messages.clear();
        }
        const std::vector<std::string> main = MainTexts();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        ASSERT_EQ(frame->EffectSizeDrawer(), nullptr);
        // Closing says nothing: the field is reported once, on opening.
        EXPECT_EQ(Refusals(), std::vector<std::string>{});
        dialogs.messages.clear();
        ASSERT_TRUE(OpenDrawer());
        EXPECT_EQ(Refusals(), enterSays);
        EXPECT_EQ(MainTexts(), main);
        panel = Panels()[p];
        ASSERT_TRUE(panel && typeid(*panel).name() == owner);
        edit = panel->Edit(id);
        EXPECT_EQ(edit->text().toStdString(), kept);
        mainAtOpening = MainTexts();
        TypeInto(edit, own);
        dialogs.messages.clear();
    }

    std::set<std::pair<std::string, int>> checkedBounds;
    // The main window's texts when the drawer last opened.
    std::vector<std::string> mainAtOpening;
    int fields = 0;
    int cases = 0;
    int reopenings = 0;
};

TEST_F(EveryFieldEveryPath, RefusedNamingTheFieldAndKeptOrCalculatedAlike) {
    std::set<int> skipped;
    ForEachOpening(&skipped, [&] {
        mainAtOpening = MainTexts();
        ExpectReadyToTypeOver();
        dialogs.messages.clear();
        // A count's bounds may differ between the tests a panel serves.
        checkedBounds.clear();
        ForEachState([&] { SweepFields(); });
    });
    // The sweep reached the fields: a panel table or form that hid them
    // would pass with nothing checked.
    EXPECT_GT(fields, 200);
    std::printf("%d fields, %d cases, %d reopenings; test ids without a test here: %s\n", fields,
                cases, reopenings, ::testing::PrintToString(skipped).c_str());
}

}  // namespace
