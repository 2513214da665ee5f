// Every input field of the effect-size drawer, in every panel and every mode
// a user can choose, given the texts that have no meaning in many fields (a
// negative number, one just below 0, 0, a fraction, one far beyond any
// bound, a word, nothing) on every path that reads it: Enter (or the button
// that reads a field "Calculate" does not), "Calculate", "Calculate and
// transfer" clicked and pressed with Space, "Sync values", a change of mode
// and the mode chosen again, the drawer closed and opened again with the
// reading done before closing or the text only typed, and the procedure
// switched away and back. Each text is either refused with one message that
// names the field (and, where it states the field's bounds, bounds that
// hold: the lower one calculates), the text kept as typed, the focus on the
// field and nothing transferred; or it calculates, the same effect size on
// every path, and a transfer brings that effect size to the main window. A
// text the field takes, typed without Enter, is what is used after every
// way of leaving the field (through each other field, the close box, Esc
// and "Determine =>") and every reading. Every mode control of the field's
// panel (each radio button, each entry of an input-mode list) leaves the
// field too: a refused text is reported once with the mode kept, or, where
// the mode chosen does not read it, kept for its own mode and reported when
// that mode is chosen again; a text the field takes, typed without Enter,
// is read by the change of mode as it is after Enter. Every opening puts
// the focus in a number field, its text selected, and shows a table sized
// by a count with as many rows as the count and their total. The tests and
// their panels come from the drawer's panel table and the fields and modes
// from the forms, so that a panel, mode or field added later is swept too.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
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
#include "app/panels/proportions_form.h"
#include "app/panels/regression_slope_form.h"
#include "app/panels/regression_special_form.h"
#include "app/panels/two_slopes_form.h"
#include "effectsize/leading_number.h"
#include "effectsize/panel_table.h"
#include "platform/widget_test_main.h"
#include "power/f/power_f_multivariate.h"
#include "power/f/power_f_repeated.h"
#include "ui/grid/grid_ctrl.h"

namespace {

using drawer_sweep::Choice;

// Texts that have no meaning in many fields: below 0 and just below it, 0,
// a fraction where a count is asked, far beyond any count's or
// proportion's bound, no number, nothing.
const char* const kTexts[] = {"-1", "-1e-300", "0", "2.5", "1e9", "abc", ""};

enum Path {
    kEnter,
    kCalculate,
    kTransferClicked,
    kTransferPressed,
    kSync,
    kModeChange,
    kModeAgain,
    kOwnButton
};
const char* const kPathNames[] = {
    "Enter",       "Calculate",   "transfer clicked",  "transfer pressed",
    "Sync values", "mode change", "mode chosen again", "own button"};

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
    // The mode of `panel` chosen now: the first radio button shown and
    // checked.
    static QRadioButton* ChosenMode(CEffectSizePanel* panel) {
        for (QWidget* control : panel->Controls()) {
            auto* radio = qobject_cast<QRadioButton*>(control);
            if (radio && radio->isVisible() && radio->isEnabled() && radio->isChecked())
                return radio;
        }
        return nullptr;
    }
    // The button that reads field `id` where "Calculate" does not: the one
    // captioned with the name the panel gives the field ("Equal n").
    static QAbstractButton* ReaderButton(CEffectSizePanel* panel, int id) {
        if (panel->ReadByCalculate(id)) return nullptr;
        const QString name = QString::fromStdString(panel->FieldName(id));
        for (QWidget* control : panel->Controls()) {
            auto* button = qobject_cast<QAbstractButton*>(control);
            if (button && button->isVisible() && button->text().remove(QLatin1Char('&')) == name)
                return button;
        }
        return nullptr;
    }
    // The path of the control that reads field `id`: its button, or Enter.
    static Path ReaderPath(CEffectSizePanel* panel, int id) {
        return ReaderButton(panel, id) ? kOwnButton : kEnter;
    }
    static std::vector<QRadioButton*> CheckedModes(CEffectSizePanel* panel) {
        std::vector<QRadioButton*> checked;
        for (QWidget* control : panel->Controls()) {
            auto* radio = qobject_cast<QRadioButton*>(control);
            if (radio && radio->isChecked()) checked.push_back(radio);
        }
        return checked;
    }

    // Chooses `modes` of `panel` again after a change of mode went through.
    // A mode whose rule refuses the text `edit` holds (a base proportion the
    // odds ratio has no value for, which the difference took) is not
    // chosen: the field's text before, `own`, is put back first, as a user
    // would. The sweep goes on in the modes it had.
    void GiveBack(CEffectSizePanel* panel, const std::vector<QRadioButton*>& modes,
                  QLineEdit* edit = nullptr, const QString& own = {}) {
        const auto choose = [&] {
            for (QRadioButton* mode : modes)
                QTest::mouseClick(mode, Qt::LeftButton, {}, QPoint(6, mode->height() / 2));
        };
        choose();
        if (edit && CheckedModes(panel) != modes) {
            TypeInto(edit, own);
            choose();
        }
        EXPECT_EQ(CheckedModes(panel), modes) << "the modes given back";
        dialogs.messages.clear();
    }

    // The paths that read field `id` of `panel`.
    static std::vector<Path> PathsOf(CEffectSizePanel* panel, int id) {
        std::vector<Path> paths = {kEnter, kCalculate, kTransferClicked, kTransferPressed};
        if (SyncButton(panel)) paths.push_back(kSync);
        if (OtherMode(panel)) paths.push_back(kModeChange);
        if (ChosenMode(panel)) paths.push_back(kModeAgain);
        if (ReaderButton(panel, id)) paths.push_back(kOwnButton);
        return paths;
    }
    // A click as the mouse gives it: a button takes the focus as the mouse
    // goes down on it; a field that checks itself when left reports there,
    // and the message box, modal, takes the release: the button is not
    // clicked.
    void Click(QAbstractButton* button) {
        const QPoint at(6, button->height() / 2);
        const size_t before = dialogs.messages.size();
        QTest::mousePress(button, Qt::LeftButton, {}, at);
        if (dialogs.messages.size() != before) {
            button->setDown(false);
            return;
        }
        QTest::mouseRelease(button, Qt::LeftButton, {}, at);
    }
    // The reading of field `id` by the control that reads it: Enter in the
    // field, or a click on its button.
    void Read(CEffectSizePanel* panel, int id) {
        if (QAbstractButton* button = ReaderButton(panel, id)) {
            Click(button);
        } else {
            QTest::keyClick(panel->Edit(id), Qt::Key_Return);
        }
    }
    // Goes `path` with the text in field `edit`. A button takes the focus
    // as the mouse goes down on it or as the user tabs to it; a field that
    // checks itself when left reports there, and the message box, modal,
    // takes the release or the key: the button is not clicked.
    void Go(Path path, CEffectSizePanel* panel, QLineEdit* edit) {
        const auto click = [this](QAbstractButton* button) { Click(button); };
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
            case kModeAgain:
                click(ChosenMode(panel));
                break;
            case kOwnButton:
                click(ReaderButton(panel, panel->IdOf(edit)));
                break;
        }
    }

    // A message that names field `id` of `panel` and states bounds: the
    // lower bound and the upper bound both taken there, the number below
    // the lower bound refused with that same message, and the lower bound
    // calculating with every other field as it was: a bound no calculation
    // takes (a count whose conversion then has no effect size) is none.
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
        for (const long taken : {high, low}) {
            TypeInto(edit, QString::number(taken));
            dialogs.messages.clear();
            Read(panel, id);
            for (const std::string& refusal : Refusals())
                EXPECT_NE(refusal.substr(0, name.size()), name)
                    << taken << " refused though \"" << message << "\" takes it: " << refusal;
        }
        // A count that sizes a table leaves its cells to refuse (a sum of
        // probabilities no longer 1).
        dialogs.messages.clear();
        Click(panel->Button(CEffectSizePanel::kCalculateButtonId));
        if (!SizesATable(typeid(*panel).name(), id)) {
            EXPECT_EQ(Refusals(), std::vector<std::string>{})
                << low << ", the lower bound \"" << message << "\" states, calculates nothing";
        }
        TypeInto(edit, QString::number(low - 1));
        dialogs.messages.clear();
        Read(panel, id);
        EXPECT_EQ(Refusals(), std::vector<std::string>{message}) << low - 1;
        TypeInto(edit, own);
        dialogs.messages.clear();
    }

    // The drawer just opened has the focus in a number field, its text
    // selected: digits typed at once go into it and replace the text.
    void ExpectReadyToType() {
        auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        CDrawerWnd* drawer = frame->EffectSizeDrawer();
        ASSERT_TRUE(drawer);
        EXPECT_TRUE(edit && !edit->isReadOnly() && drawer->isAncestorOf(edit))
            << "the focus is on "
            << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className()
                                            : "nothing");
        ExpectTablesFollowTheirCounts();
        if (!edit || edit->isReadOnly()) return;
        EXPECT_EQ(edit->selectedText(), edit->text());
        ++openings;
    }
    // A table sized by a count has as many rows as the count its field
    // shows, where that is one, and the total below it is theirs.
    void ExpectTablesFollowTheirCounts() {
        for (CEffectSizePanel* panel : Panels()) {
            CGridCtrl* grid = nullptr;
            int countId = 0;
            int totalId = 0;
            if (auto* means = dynamic_cast<CEff_F_Anova_Omni*>(panel)) {
                grid = means->Grid();
                countId = CEff_F_Anova_Omni::kGroupCountId;
                totalId = CEff_F_Anova_Omni::kTotalId;
            } else if (auto* rm = dynamic_cast<CEff_F_RMM_Omni*>(panel)) {
                grid = rm->Grid();
                countId = CEff_F_RMM_Omni::kGroupCountId;
                totalId = CEff_F_RMM_Omni::kTotalId;
            } else if (auto* cells = dynamic_cast<CEff_CHI_GoF_Cont*>(panel)) {
                grid = cells->Grid();
                countId = CEff_CHI_GoF_Cont::kCellsId;
            }
            if (!grid) continue;
            bool whole = false;
            const int count = panel->ControlText(countId).toInt(&whole);
            if (!whole || panel->FirstRefusedField().first == panel->Edit(countId)) continue;
            EXPECT_EQ(grid->GetRowCount() - 1, count) << "rows of the table a count sizes";
            if (!totalId) continue;
            long sum = 0;
            for (int row = 1; row < grid->GetRowCount(); ++row)
                sum += grid->GetItemText(row, 2).toLong();
            EXPECT_EQ(panel->ControlText(totalId).toLong(), sum) << "the total of the table";
        }
    }
    void ExpectReadyToTypeOver() {
        ExpectReadyToType();
        auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        if (!edit || edit->isReadOnly()) return;
        const QString before = edit->text();
        QTest::keyClicks(edit, QStringLiteral("7"));
        EXPECT_EQ(edit->text(), QStringLiteral("7")) << "typed into " << before.toStdString();
        TypeInto(edit, before);
    }

    // Every text on every path in every input field the drawer shows now;
    // then, for the texts the field's reading refuses, the drawer closed and
    // opened again and the procedure switched away and back; and a text the
    // field takes, typed without Enter, on every way of leaving the field.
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
            const Path reader = ReaderPath(panel, id);
            // The modes the field's reading runs in: a refusal is its rule's
            // in these modes, and so is the one the next opening reports.
            const std::vector<int> fieldModes = ModeState(p);
            // The texts the field's reading refused, each with what it said.
            std::vector<std::pair<std::string, std::vector<std::string>>> refusedByReader;
            for (const char* text : kTexts) {
                std::optional<std::string> computed;
                for (const Path path : PathsOf(panel, id)) {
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
                            if (path == reader) {
                                refusedByReader.emplace_back(text, refusals);
                                if (checkedBounds.insert({owner, id}).second)
                                    CheckStatedBounds(panel, id, refusals[0], own);
                            }
                        }
                        // A notice beside a calculation or a change of mode
                        // (a ratio without a value for these proportions)
                        // lets it go on.
                        if (modeChanged) GiveBack(panel, modes, edit, own);
                    } else if (path == kSync || path == kModeChange || path == kModeAgain ||
                               path == kOwnButton) {
                        EXPECT_EQ(MainTexts(), before);
                        if (CheckedModes(panel) != modes) GiveBack(panel, modes, edit, own);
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
            // field is refused once, as its reading refused it, whether the
            // reading was done before closing or the text was only typed.
            // Typed only, every text that the reading refused in words of
            // its own; so too when the procedure is switched away and back,
            // with and without the drawer closed and opened in between.
            std::set<std::vector<std::string>> said;
            for (const auto& [kept, readerSays] : refusedByReader) {
                if (!said.insert(readerSays).second) continue;
                CloseAndOpenAgain(p, id, kept, false, readerSays, fieldModes);
                if (HasFatalFailure()) return;
                for (const bool reopen : {false, true}) {
                    SwitchAwayAndBack(p, id, kept, reopen, readerSays);
                    if (HasFatalFailure()) return;
                }
            }
            if (!refusedByReader.empty()) {
                const auto& [kept, readerSays] = refusedByReader[fields % refusedByReader.size()];
                CloseAndOpenAgain(p, id, kept, true, readerSays, fieldModes);
                if (HasFatalFailure()) return;
            }
            if (reader == kEnter) TakenWhereverLeft(p, id);
            if (HasFatalFailure()) return;
            LeftByEveryModeControl(p, id, refusedByReader);
            if (HasFatalFailure()) return;
        }
    }

    // The mode controls of panel `p`: each radio button shown and enabled,
    // and each entry of an input-mode list (the drawer's list of procedures
    // stands on a panel of its own and switches panels; it is swept apart).
    std::vector<Choice> ModeControls(int p) {
        std::vector<Choice> controls;
        CEffectSizePanel* panel = Panels()[p];
        for (QWidget* control : panel->Controls()) {
            if (!control->isVisible() || !control->isEnabled()) continue;
            const int id = panel->IdOf(control);
            if (qobject_cast<QRadioButton*>(control)) {
                controls.push_back({p, id, 1, "radio " + std::to_string(id)});
            } else if (auto* list = qobject_cast<QComboBox*>(control)) {
                for (int i = 0; i < list->count(); ++i)
                    controls.push_back(
                        {p, id, i, "list " + std::to_string(id) + " entry " + std::to_string(i)});
            }
        }
        return controls;
    }
    // Which radio buttons of panel `p` are checked and which entry each
    // list shows.
    std::vector<int> ModeState(int p) {
        std::vector<int> state;
        for (QWidget* control : Panels()[p]->Controls()) {
            if (auto* radio = qobject_cast<QRadioButton*>(control))
                state.push_back(radio->isChecked());
            if (auto* list = qobject_cast<QComboBox*>(control))
                state.push_back(list->currentIndex());
        }
        return state;
    }
    // A mode control chosen as the mouse chooses it: the control takes the
    // focus as the button goes down on it, and a field that checks itself
    // when left reports there and keeps the mode.
    void Choose(const Choice& control) {
        CEffectSizePanel* panel = Panels()[control.panel];
        if (QComboBox* list = panel->List(control.id)) {
            const size_t before = dialogs.messages.size();
            list->setFocus(Qt::MouseFocusReason);
            if (dialogs.messages.size() != before) return;
            list->setCurrentIndex(control.option);
            emit list->activated(control.option);
            return;
        }
        Click(panel->Button(control.id));
    }
    // The modes of panel `p` as `state` had them, chosen again one by one.
    void ChooseModes(int p, const std::vector<int>& state) {
        for (int attempt = 0; attempt < 3 && ModeState(p) != state; ++attempt) {
            size_t at = 0;
            CEffectSizePanel* panel = Panels()[p];
            for (QWidget* control : panel->Controls()) {
                if (auto* radio = qobject_cast<QRadioButton*>(control)) {
                    if (state[at++] && !radio->isChecked() && radio->isVisible())
                        Choose({p, panel->IdOf(radio), 1, {}});
                } else if (auto* list = qobject_cast<QComboBox*>(control)) {
                    if (list->currentIndex() != state[at])
                        Choose({p, panel->IdOf(list), state[at], {}});
                    ++at;
                }
            }
        }
    }
    // The texts panel `p` shows in its fields and the effect size.
    std::vector<std::string> PanelShows(int p) {
        std::vector<std::string> texts;
        for (QWidget* control : Panels()[p]->Controls()) {
            auto* edit = qobject_cast<QLineEdit*>(control);
            if (edit && edit->isVisible()) texts.push_back(edit->text().toStdString());
        }
        texts.push_back(Result().toStdString());
        return texts;
    }
    // Panel `p` back to `modes` and the fields to `texts`, typed in, then
    // calculated.
    void PutBack(int p, const std::vector<int>& modes, const std::vector<QString>& texts) {
        dialogs.messages.clear();
        ChooseModes(p, modes);
        CEffectSizePanel* panel = Panels()[p];
        size_t at = 0;
        for (QWidget* control : panel->Controls()) {
            auto* edit = qobject_cast<QLineEdit*>(control);
            if (!edit || edit->isReadOnly() || panel->IdOf(edit) == CEffectSizePanel::kEffectSizeId)
                continue;
            const QString& text = texts[at++];
            if (edit->text() == text) continue;
            if (edit->isVisible() && edit->isEnabled()) {
                TypeInto(edit, text);
            } else {
                edit->setText(text);
            }
        }
        Click(panel->Button(CEffectSizePanel::kCalculateButtonId));
        dialogs.messages.clear();
    }
    std::vector<QString> InputTexts(int p) {
        std::vector<QString> texts;
        CEffectSizePanel* panel = Panels()[p];
        for (QWidget* control : panel->Controls()) {
            auto* edit = qobject_cast<QLineEdit*>(control);
            if (edit && !edit->isReadOnly() && panel->IdOf(edit) != CEffectSizePanel::kEffectSizeId)
                texts.push_back(edit->text());
        }
        return texts;
    }

    // Field `id` of panel `p` left by each mode control of its panel: with
    // a text its reading refused (the first of `refused`), and with a text
    // it takes, typed without Enter and, to compare, read by Enter first.
    void LeftByEveryModeControl(
        int p, int id,
        const std::vector<std::pair<std::string, std::vector<std::string>>>& refused) {
        const std::vector<Choice> controls = ModeControls(p);
        if (controls.empty()) return;
        const std::string owner = typeid(*Panels()[p]).name();
        const QString taken = TakenText(p, id);
        const std::vector<int> modes = ModeState(p);
        const std::vector<QString> texts = InputTexts(p);
        for (const Choice& control : controls) {
            SCOPED_TRACE(control.key);
            ++modeCases;
            if (!refused.empty()) {
                const QString bad = QString::fromStdString(refused.front().first);
                SCOPED_TRACE("\"" + refused.front().first + "\" typed, then the mode control");
                TypeInto(Panels()[p]->Edit(id), bad);
                dialogs.messages.clear();
                Choose(control);
                CEffectSizePanel* panel = Panels()[p];
                ASSERT_TRUE(panel && typeid(*panel).name() == owner);
                const auto namesIt = [&](const std::string& message) {
                    const auto* focused = qobject_cast<QLineEdit*>(QApplication::focusWidget());
                    return drawer_sweep::NamesTheField(message, panel, id) ||
                           (focused && focused != panel->Edit(id) && panel->isAncestorOf(focused) &&
                            drawer_sweep::NamesTheField(message, panel, panel->IdOf(focused)));
                };
                const std::vector<std::string> said = Refusals();
                if (!said.empty()) {
                    // Read and refused: once, on the field, the mode kept.
                    EXPECT_EQ(said.size(), 1u) << ::testing::PrintToString(said);
                    EXPECT_TRUE(namesIt(said[0])) << said[0];
                    EXPECT_EQ(ModeState(p), modes);
                } else {
                    // Not read by the mode chosen: the mode left keeps it.
                    // Chosen again, it shows it, and reports it once then
                    // or at the next reading.
                    ChooseModes(p, modes);
                    std::vector<std::string> back = Refusals();
                    if (back.empty()) {
                        Click(Panels()[p]->Button(CEffectSizePanel::kCalculateButtonId));
                        back = Refusals();
                    }
                    EXPECT_EQ(back.size(), 1u)
                        << "chosen again: " << ::testing::PrintToString(back);
                    if (back.size() == 1u) EXPECT_TRUE(namesIt(back[0])) << back[0];
                }
                EXPECT_EQ(panel->Edit(id)->text(), bad);
                PutBack(p, modes, texts);
            }
            if (taken.isEmpty()) continue;
            SCOPED_TRACE("\"" + taken.toStdString() + "\" typed, then the mode control");
            // Without Enter, then with Enter first.
            std::vector<std::string> shown[2];
            std::vector<std::string> said[2];
            for (const bool enterFirst : {false, true}) {
                CEffectSizePanel* panel = Panels()[p];
                TypeInto(panel->Edit(id), taken);
                if (enterFirst) Read(panel, id);
                dialogs.messages.clear();
                Choose(control);
                Click(panel->Button(CEffectSizePanel::kCalculateButtonId));
                shown[enterFirst] = PanelShows(p);
                said[enterFirst] = Refusals();
                PutBack(p, modes, texts);
            }
            EXPECT_EQ(said[0], said[1]);
            EXPECT_EQ(shown[0], shown[1]) << "typed without Enter, then after Enter";
        }
    }

    // The drawer closed with Esc and opened again by "Determine =>" when a
    // transfer changed the main window since it opened: a set-up follows
    // what the main window holds then, over a field kept. Opened once more,
    // the drawer starts from the main window as it is.
    void StartFromTheMainWindow() {
        if (MainTexts() == mainAtOpening) return;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        ASSERT_TRUE(OpenDrawer());
        mainAtOpening = MainTexts();
        dialogs.messages.clear();
    }

    // `kept` typed into field `id` of panel `p`, read there or not, the
    // drawer closed with Esc and opened again by "Determine =>": the one
    // message is what the field's reading said (`readerSays`) in the modes
    // `modes`, which the panel still shows and opens in again, the text is
    // kept as typed and the main window is as it was.
    void CloseAndOpenAgain(int p, int id, const std::string& kept, bool read,
                           const std::vector<std::string>& readerSays,
                           const std::vector<int>& modes) {
        SCOPED_TRACE("\"" + kept + "\" kept through closing and opening, " +
                     (read ? "read before" : "typed without reading"));
        ++reopenings;
        const std::string owner = typeid(*Panels()[p]).name();
        const QString own = Panels()[p]->Edit(id)->text();
        StartFromTheMainWindow();
        if (HasFatalFailure()) return;
        // A field whose rule depends on the mode (a base proportion of 0,
        // which the odds ratio refuses and the difference takes) is refused
        // by the rule of the mode the panel is in.
        ASSERT_EQ(ModeState(p), modes) << "the modes the field's reading refused it in";
        CEffectSizePanel* panel = Panels()[p];
        QLineEdit* edit = panel->Edit(id);
        TypeInto(edit, QString::fromStdString(kept));
        dialogs.messages.clear();
        if (read) {
            Read(panel, id);
            EXPECT_EQ(Refusals(), readerSays);
            dialogs.messages.clear();
        }
        const std::vector<std::string> main = MainTexts();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        ASSERT_EQ(frame->EffectSizeDrawer(), nullptr);
        // Closing says nothing: the field is reported once, on opening.
        EXPECT_EQ(Refusals(), std::vector<std::string>{});
        dialogs.messages.clear();
        ASSERT_TRUE(OpenDrawer());
        EXPECT_EQ(Refusals(), readerSays);
        EXPECT_EQ(ModeState(p), modes) << "the modes the drawer was left in";
        EXPECT_EQ(MainTexts(), main);
        ExpectReadyToType();
        panel = Panels()[p];
        ASSERT_TRUE(panel && typeid(*panel).name() == owner);
        edit = panel->Edit(id);
        EXPECT_EQ(edit->text().toStdString(), kept);
        mainAtOpening = MainTexts();
        TypeInto(edit, own);
        dialogs.messages.clear();
    }

    // The list of the drawer's procedures, where it has one.
    QComboBox* ProcedureList() {
        for (CEffectSizePanel* panel : Panels()) {
            for (QWidget* control : panel ? panel->Controls() : std::vector<QWidget*>{}) {
                auto* list = qobject_cast<QComboBox*>(control);
                if (list && list->isVisible() && list->count() > 1) return list;
            }
        }
        return nullptr;
    }
    void ChooseProcedure(int index) {
        QComboBox* list = ProcedureList();
        ASSERT_TRUE(list);
        list->setCurrentIndex(index);
        emit list->activated(index);
    }

    // `kept` typed into field `id` of panel `p` (a procedure's panel) and
    // left by switching to the other procedure, the drawer closed and
    // opened again or not, then switched back: the field is reported once
    // in all, as its reading said (`readerSays`), before it is read again.
    void SwitchAwayAndBack(int p, int id, const std::string& kept, bool reopen,
                           const std::vector<std::string>& readerSays) {
        QComboBox* list = ProcedureList();
        if (!list || Panels()[p]->isAncestorOf(list)) return;
        SCOPED_TRACE("\"" + kept + "\" left by switching the procedure" +
                     (reopen ? ", the drawer closed and opened between" : ""));
        ++switches;
        const std::string owner = typeid(*Panels()[p]).name();
        const QString own = Panels()[p]->Edit(id)->text();
        if (reopen) StartFromTheMainWindow();
        if (HasFatalFailure()) return;
        const int here = ProcedureList()->currentIndex();
        TypeInto(Panels()[p]->Edit(id), QString::fromStdString(kept));
        dialogs.messages.clear();
        ChooseProcedure(here == 0 ? 1 : 0);
        if (reopen) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            ASSERT_TRUE(OpenDrawer());
            mainAtOpening = MainTexts();
        }
        ChooseProcedure(here);
        EXPECT_EQ(Refusals(), readerSays);
        CEffectSizePanel* panel = Panels()[p];
        ASSERT_TRUE(panel && typeid(*panel).name() == owner);
        EXPECT_EQ(panel->Edit(id)->text().toStdString(), kept);
        TypeInto(panel->Edit(id), own);
        dialogs.messages.clear();
    }

    // A text field `id` of panel `p` takes, other than the one it shows:
    // one above or below a whole number, else a number a quarter above or a
    // fifth below; empty where "Calculate" refuses all of them.
    QString TakenText(int p, int id) {
        CEffectSizePanel* panel = Panels()[p];
        QLineEdit* edit = panel->Edit(id);
        const QString own = edit->text();
        double value = 0.0;
        std::vector<QString> candidates;
        if (effectsize::ReadWholeNumber(own.toStdString(), &value) && std::isfinite(value)) {
            if (value == std::trunc(value) && std::fabs(value) < 1e9) {
                candidates = {QString::number(static_cast<long>(value) + 1),
                              QString::number(static_cast<long>(value) - 1)};
            } else {
                candidates = {QString::number(value * 1.25, 'g', 6),
                              QString::number(value * 0.8, 'g', 6)};
            }
        }
        QString taken;
        for (const QString& candidate : candidates) {
            TypeInto(edit, candidate);
            dialogs.messages.clear();
            Click(panel->Button(CEffectSizePanel::kCalculateButtonId));
            if (Refusals().empty() && Result() != CEffectSizePanel::kUnknown &&
                edit->text() == candidate) {
                taken = candidate;
                break;
            }
        }
        TypeInto(edit, own);
        dialogs.messages.clear();
        Click(panel->Button(CEffectSizePanel::kCalculateButtonId));
        dialogs.messages.clear();
        return taken;
    }

    // A text field `id` of panel `p` takes, typed without Enter, then the
    // field left through each other field, by the close box and by Esc
    // with the drawer opened again by "Determine =>", then read by each
    // path: the field still shows the text, and the effect size is the one
    // a calculation from the field computes from the fields as they are
    // then. A value typed last is not overwritten from a field that was
    // only passed through.
    void TakenWhereverLeft(int p, int id) {
        const QString taken = TakenText(p, id);
        if (taken.isEmpty()) return;
        const std::string owner = typeid(*Panels()[p]).name();
        const QString own = Panels()[p]->Edit(id)->text();
        std::vector<std::pair<int, int>> through;
        for (const auto& field : InputFields()) {
            if (field != std::make_pair(p, id)) through.push_back(field);
        }
        enum Leaving { kThrough, kCloseBox, kEscape };
        std::vector<std::pair<Leaving, std::pair<int, int>>> leavings;
        for (const auto& field : through) leavings.push_back({kThrough, field});
        leavings.push_back({kCloseBox, {}});
        leavings.push_back({kEscape, {}});
        for (const auto& [leaving, other] : leavings) {
            for (const Path path :
                 {kEnter, kCalculate, kTransferClicked, kTransferPressed, kSync, kModeChange}) {
                CEffectSizePanel* panel = Panels()[p];
                if (path == kSync && !SyncButton(panel)) continue;
                if (path == kModeChange && !OtherMode(panel)) continue;
                const std::string how =
                    leaving == kThrough    ? "left through field " + std::to_string(other.second)
                    : leaving == kCloseBox ? "left by the close box and opened again"
                                           : "left by Esc and opened again";
                SCOPED_TRACE("\"" + taken.toStdString() + "\" typed without Enter, " + how + ", " +
                             kPathNames[path]);
                ++takenCases;
                if (leaving != kThrough) StartFromTheMainWindow();
                if (HasFatalFailure()) return;
                panel = Panels()[p];
                TypeInto(panel->Edit(id), taken);
                dialogs.messages.clear();
                switch (leaving) {
                    case kThrough:
                        QTest::mouseClick(Panels()[other.first]->Edit(other.second),
                                          Qt::LeftButton);
                        break;
                    case kCloseBox:
                        frame->EffectSizeDrawer()->close();
                        ASSERT_EQ(frame->EffectSizeDrawer(), nullptr);
                        ASSERT_TRUE(OpenDrawer());
                        mainAtOpening = MainTexts();
                        ExpectReadyToType();
                        break;
                    case kEscape:
                        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                        ASSERT_EQ(frame->EffectSizeDrawer(), nullptr);
                        ASSERT_TRUE(OpenDrawer());
                        mainAtOpening = MainTexts();
                        ExpectReadyToType();
                        break;
                }
                panel = Panels()[p];
                ASSERT_TRUE(panel && typeid(*panel).name() == owner);
                QLineEdit* edit = panel->Edit(id);
                const std::vector<QRadioButton*> modes = CheckedModes(panel);
                switch (path) {
                    case kEnter:
                        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                        // Enter in a count that sizes a table applies it.
                        if (Refusals().empty() && Result() == CEffectSizePanel::kUnknown)
                            Click(panel->Button(CEffectSizePanel::kCalculateButtonId));
                        break;
                    case kSync:
                    case kModeChange:
                        Go(path, panel, edit);
                        if (path == kModeChange) GiveBack(panel, modes);
                        Click(panel->Button(CEffectSizePanel::kCalculateButtonId));
                        break;
                    default:
                        Go(path, panel, edit);
                        break;
                }
                EXPECT_EQ(Refusals(), std::vector<std::string>{});
                double typed = 0.0;
                double shown = 0.0;
                if (path == kModeChange) {
                    // Recomputed under the other mode and back, it keeps
                    // its seven digits.
                    EXPECT_TRUE(effectsize::ReadWholeNumber(taken.toStdString(), &typed) &&
                                effectsize::ReadWholeNumber(edit->text().toStdString(), &shown) &&
                                std::fabs(shown - typed) <= 1e-6 * std::fabs(typed))
                        << edit->text().toStdString();
                } else {
                    EXPECT_EQ(edit->text(), taken);
                }
                const QString used = Result();
                if (path == kTransferClicked || path == kTransferPressed) {
                    double arrived = 0.0;
                    double value = 0.0;
                    EXPECT_TRUE(effectsize::ReadWholeNumber(MainEffectSize(), &arrived) &&
                                effectsize::ReadWholeNumber(used.toStdString(), &value) &&
                                std::fabs(arrived - value) <=
                                    1e-6 * std::max(1.0, std::fabs(value)))
                        << MainEffectSize() << " transferred for " << used.toStdString();
                }
                // Calculated again from the field as it stands.
                QTest::mouseClick(edit, Qt::LeftButton);
                Click(panel->Button(CEffectSizePanel::kCalculateButtonId));
                EXPECT_EQ(Result(), used);
                TypeInto(edit, own);
                dialogs.messages.clear();
            }
        }
    }

    std::set<std::pair<std::string, int>> checkedBounds;
    // The main window's texts when the drawer last opened.
    std::vector<std::string> mainAtOpening;
    int fields = 0;
    int cases = 0;
    int reopenings = 0;
    int switches = 0;
    int takenCases = 0;
    int openings = 0;
    int modeCases = 0;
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
    EXPECT_GT(switches, 10);
    EXPECT_GT(takenCases, 1000);
    std::printf(
        "%d fields, %d cases, %d reopenings, %d procedure switches, %d texts taken wherever "
        "left, %d openings ready to type, %d field and mode control pairs; test ids without a "
        "test here: %s\n",
        fields, cases, reopenings, switches, takenCases, openings, modeCases,
        ::testing::PrintToString(skipped).c_str());
}

// The cases the sweep reaches only by its general rules, with the values a
// user reads. Proportions of the one-proportion test (602, g = P2 - P1) and
// of Fisher's test (606, the effect size is P1, derived from P2): a value
// typed without Enter is what the drawer reads after it was closed (by its
// close box or Esc) and opened again with the focus in P1: 0.5 * 1.2 = 0.6
// and 0.6 - 0.5 = 0.1; 0.5 - 0.2 = 0.3; odds 0.6 / 0.4 = 1.5, twice that is
// 3, and 3 / (1 + 3) = 0.75.
TEST_F(EveryFieldEveryPath, AValueTypedLastIsReadAfterReopening) {
    const struct {
        int test;
        int mode;
        const char* p1;
        const char* p2;
        const char* value;
        bool closeBox;
        double effect;
        int derived;  // the proportion derived from the value
        const char* derivedText;
    } rows[] = {
        {kProportionTestId, 1, "0.5", "0.55", "1.2", true, 0.1, CEffProportionsForm::kP2Id, "0.6"},
        {kProportionTestId, 0, "0.5", "0.55", "-0.2", true, -0.2, CEffProportionsForm::kP2Id,
         "0.3"},
        {kFisherTestId, 2, "0.5", "0.6", "2", false, 0.75, CEffProportionsForm::kP1Id, "0.75"},
    };
    for (const auto& c : rows) {
        SCOPED_TRACE(std::to_string(c.test) + ", value " + c.value);
        ASSERT_TRUE(frame->SelectTest(c.test));
        ASSERT_TRUE(OpenDrawer());
        CEffectSizePanel* panel = Panels()[0];
        Click(panel->Button(CEffProportionsForm::kModeIds[c.mode]));
        TypeInto(panel->Edit(CEffProportionsForm::kP1Id), QString::fromLatin1(c.p1));
        TypeInto(panel->Edit(CEffProportionsForm::kP2Id), QString::fromLatin1(c.p2));
        QTest::keyClick(panel->Edit(CEffProportionsForm::kP2Id), Qt::Key_Return);
        TypeInto(panel->Edit(CEffProportionsForm::kValueId), QString::fromLatin1(c.value));
        if (c.closeBox) {
            frame->EffectSizeDrawer()->close();
        } else {
            QTest::keyClick(panel->Edit(CEffProportionsForm::kValueId), Qt::Key_Escape);
        }
        ASSERT_EQ(frame->EffectSizeDrawer(), nullptr);
        ASSERT_TRUE(OpenDrawer());
        panel = Panels()[0];
        EXPECT_EQ(QApplication::focusWidget(), panel->Edit(CEffProportionsForm::kP1Id));
        Click(panel->Button(CEffectSizePanel::kTransferButtonId));
        EXPECT_EQ(Refusals(), std::vector<std::string>{});
        EXPECT_EQ(panel->ControlText(CEffProportionsForm::kValueId).toStdString(), c.value);
        EXPECT_EQ(panel->ControlText(c.derived).toStdString(), c.derivedText);
        double arrived = 0.0;
        EXPECT_TRUE(effectsize::ReadWholeNumber(MainEffectSize(), &arrived) &&
                    std::fabs(arrived - c.effect) < 5e-8)
            << MainEffectSize();
        CloseDrawer();
    }
}

// A ratio the value field refuses goes unused once the user chooses the
// odds ratio: the mode changes, the value follows the proportions (odds
// 0.55 / 0.45 over odds 0.5 / 0.5 is 1.222222), nothing is said. The mode
// chosen again reads the ratio and refuses it once.
TEST_F(EveryFieldEveryPath, AModeThatDoesNotReadARefusedValueIsChosen) {
    ASSERT_TRUE(frame->SelectTest(kProportionTestId));
    ASSERT_TRUE(OpenDrawer());
    CEffectSizePanel* panel = Panels()[0];
    auto* ratio = qobject_cast<QRadioButton*>(panel->Button(CEffProportionsForm::kModeIds[1]));
    auto* odds = qobject_cast<QRadioButton*>(panel->Button(CEffProportionsForm::kModeIds[2]));
    Click(ratio);
    TypeInto(panel->Edit(CEffProportionsForm::kP1Id), QStringLiteral("0.5"));
    TypeInto(panel->Edit(CEffProportionsForm::kP2Id), QStringLiteral("0.55"));
    TypeInto(panel->Edit(CEffProportionsForm::kValueId), QStringLiteral("-1"));
    dialogs.messages.clear();
    Click(ratio);
    EXPECT_EQ(Refusals().size(), 1u) << ::testing::PrintToString(Refusals());
    EXPECT_TRUE(ratio->isChecked());
    EXPECT_EQ(panel->ControlText(CEffProportionsForm::kValueId), "-1");
    dialogs.messages.clear();
    Click(odds);
    EXPECT_EQ(Refusals(), std::vector<std::string>{});
    EXPECT_TRUE(odds->isChecked());
    EXPECT_EQ(panel->ControlText(CEffProportionsForm::kValueId), "1.222222");
    EXPECT_EQ(panel->ControlText(CEffProportionsForm::kP2Id), "0.55");
    CloseDrawer();
}

// A value its mode refused, left by choosing another mode, is the ratio's
// or odds ratio's again when that mode is chosen again: shown as typed and
// reported once, in the words of its reading.
TEST_F(EveryFieldEveryPath, AModeChosenAgainBringsBackTheValueItRefused) {
    const char* const refused[] = {"0,5", "", "1e999", "inf", "nan", "-0.5", "-5"};
    for (const int test : {kProportionTestId, kFisherTestId}) {
        ASSERT_TRUE(frame->SelectTest(test));
        ASSERT_TRUE(OpenDrawer());
        CEffectSizePanel* panel = Panels()[0];
        QLineEdit* value = panel->Edit(CEffProportionsForm::kValueId);
        for (const int mode : {1, 2}) {
            for (const char* text : refused) {
                for (const int away : {0, 3 - mode}) {
                    SCOPED_TRACE(std::to_string(test) + ", mode " + std::to_string(mode) + ", \"" +
                                 text + "\", away to mode " + std::to_string(away));
                    Click(panel->Button(CEffProportionsForm::kModeIds[mode]));
                    TypeInto(value, QString::fromLatin1(text));
                    dialogs.messages.clear();
                    QTest::keyClick(value, Qt::Key_Return);
                    const std::vector<std::string> reading = Refusals();
                    ASSERT_EQ(reading.size(), 1u);
                    dialogs.messages.clear();
                    Click(panel->Button(CEffProportionsForm::kModeIds[away]));
                    EXPECT_EQ(Refusals(), std::vector<std::string>{});
                    Click(panel->Button(CEffProportionsForm::kModeIds[mode]));
                    EXPECT_EQ(Refusals(), reading);
                    EXPECT_EQ(value->text().toStdString(), text);
                    TypeInto(value, QStringLiteral("1"));
                    dialogs.messages.clear();
                }
            }
        }
        CloseDrawer();
    }
}

// A proportion typed as -0 is 0: the main window shows no sign on it.
TEST_F(EveryFieldEveryPath, AProportionOfMinusZeroArrivesAsZero) {
    const struct {
        int test;
        int field;
        int parameter;
    } rows[] = {{kProportionTestId, CEffProportionsForm::kP1Id, kConstantProportionId},
                {kFisherTestId, CEffProportionsForm::kP2Id, kProportionP2Id}};
    for (const auto& c : rows) {
        SCOPED_TRACE(c.test);
        ASSERT_TRUE(frame->SelectTest(c.test));
        ASSERT_TRUE(OpenDrawer());
        CEffectSizePanel* panel = Panels()[0];
        Click(panel->Button(CEffProportionsForm::kModeIds[0]));
        TypeInto(panel->Edit(c.field), QStringLiteral("-0"));
        QTest::keyClick(panel->Edit(c.field), Qt::Key_Return);
        dialogs.messages.clear();
        Click(panel->Button(CEffectSizePanel::kTransferButtonId));
        EXPECT_EQ(Refusals(), std::vector<std::string>{});
        EXPECT_EQ(MainText(c.parameter), "0.0000000");
        EXPECT_EQ(MainEffectSize().find('-'), std::string::npos) << MainEffectSize();
        CloseDrawer();
    }
}

// A base proportion the ratio or the odds ratio has no value for (602's
// P1, 606's P2): 0, -0 (which is 0), a subnormal whose ratio overflows, and
// for the odds ratio 1. In that mode every reading refuses it once on its
// field in the mode's words, keeps the text, the mode and the focus, and
// leaves the main window as it was: Enter, "Calculate", the transfer
// clicked and pressed, "Sync values", the mode chosen again, the mode
// chosen from the difference, and the next opening. The difference takes
// the same text, which then arrives as typed, -0 as 0; no field shows -0.
// A base of 0.4, and 1 for the ratio, every path takes.
TEST_F(EveryFieldEveryPath, ABaseTheModeHasNoValueForIsRefusedOnEveryPath) {
    namespace prop = effectsize::proportions;
    const struct {
        int test;
        int base;
        int parameter;
        const prop::Roles* roles;
    } panels[] = {
        {kProportionTestId, CEffProportionsForm::kP1Id, kConstantProportionId,
         &prop::kOneProportion},
        {kFisherTestId, CEffProportionsForm::kP2Id, kProportionP2Id, &prop::kTwoProportions}};
    const struct {
        const char* typed;
        bool ratioTakes;
        bool oddsTakes;
    } rows[] = {{"-0", false, false}, {"4.9e-324", false, false}, {"1e-310", false, false},
                {"0", false, false},  {"1", true, false},         {"0.4", true, true}};
    // The readings: the sweep's paths, then the mode chosen from the
    // difference and the drawer closed by Esc and opened again.
    const int kFromDifference = 100;
    const int kOpening = 101;
    const std::vector<std::pair<int, const char*>> ways = {
        {kEnter, "Enter"},
        {kCalculate, "Calculate"},
        {kTransferClicked, "transfer clicked"},
        {kTransferPressed, "transfer pressed"},
        {kSync, "Sync values"},
        {kModeAgain, "mode chosen again"},
        {kFromDifference, "mode chosen from the difference"},
        {kOpening, "opening"}};
    // A number shown as -0 in a field of the panel other than `typed`, or
    // in the main window.
    const auto showsMinusZero = [](const std::string& text) {
        double value = 1.0;
        return effectsize::ReadWholeNumber(text, &value) && value == 0.0 && std::signbit(value);
    };
    const auto expectNoMinusZero = [&](CEffectSizePanel* panel, QLineEdit* typed) {
        for (QWidget* control : panel->Controls()) {
            auto* edit = qobject_cast<QLineEdit*>(control);
            if (edit && edit != typed)
                EXPECT_FALSE(showsMinusZero(edit->text().toStdString())) << "a field shows -0";
        }
        for (const Property* input : *frame->ShownInputs())
            EXPECT_FALSE(showsMinusZero(input->text)) << input->name << " shows -0";
    };
    int refused = 0;
    for (const auto& c : panels) {
        ASSERT_TRUE(frame->SelectTest(c.test));
        ASSERT_TRUE(OpenDrawer());
        for (const int mode : {prop::kRatio, prop::kOddsRatio}) {
            const std::string message = mode == prop::kRatio ? c.roles->ratioUndefinedMessage
                                                             : c.roles->oddsUndefinedMessage;
            for (const auto& row : rows) {
                const bool takes = mode == prop::kRatio ? row.ratioTakes : row.oddsTakes;
                double typedValue = 0.0;
                ASSERT_TRUE(effectsize::ReadWholeNumber(row.typed, &typedValue));
                for (const auto& [way, name] : ways) {
                    SCOPED_TRACE(std::to_string(c.test) + ", mode " + std::to_string(mode) +
                                 ", \"" + row.typed + "\", " + name);
                    // A base every mode takes, read in the mode the reading
                    // starts from; then the text typed without Enter.
                    CEffectSizePanel* panel = Panels()[0];
                    QLineEdit* base = panel->Edit(c.base);
                    const int start = way == kFromDifference ? prop::kDifference : mode;
                    TypeInto(base, QStringLiteral("0.5"));
                    Click(panel->Button(CEffProportionsForm::kModeIds[start]));
                    Click(panel->Button(CEffectSizePanel::kCalculateButtonId));
                    ASSERT_EQ(Refusals(), std::vector<std::string>{});
                    TypeInto(base, QString::fromLatin1(row.typed));
                    const std::vector<std::string> before = MainTexts();
                    dialogs.messages.clear();
                    if (way == kFromDifference) {
                        Click(panel->Button(CEffProportionsForm::kModeIds[mode]));
                    } else if (way == kOpening) {
                        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                        ASSERT_EQ(frame->EffectSizeDrawer(), nullptr);
                        ASSERT_TRUE(OpenDrawer());
                        panel = Panels()[0];
                        base = panel->Edit(c.base);
                    } else {
                        Go(static_cast<Path>(way), panel, base);
                    }
                    if (takes) {
                        EXPECT_EQ(Refusals(), std::vector<std::string>{});
                        if (way == kTransferClicked || way == kTransferPressed) {
                            double arrived = -1.0;
                            EXPECT_TRUE(
                                effectsize::ReadWholeNumber(MainText(c.parameter), &arrived) &&
                                arrived == typedValue)
                                << MainText(c.parameter);
                        }
                        expectNoMinusZero(panel, base);
                        dialogs.messages.clear();
                        continue;
                    }
                    ++refused;
                    EXPECT_EQ(Refusals(), std::vector<std::string>{message});
                    EXPECT_EQ(QApplication::focusWidget(), base);
                    EXPECT_EQ(base->text().toStdString(), row.typed);
                    EXPECT_TRUE(panel->Button(CEffProportionsForm::kModeIds[start])->isChecked());
                    EXPECT_EQ(MainTexts(), before);
                    expectNoMinusZero(panel, base);
                    // The difference takes the same text: it arrives as
                    // typed, -0 as 0.
                    dialogs.messages.clear();
                    Click(panel->Button(CEffProportionsForm::kModeIds[prop::kDifference]));
                    EXPECT_EQ(Refusals(), std::vector<std::string>{});
                    EXPECT_TRUE(panel->Button(CEffProportionsForm::kModeIds[prop::kDifference])
                                    ->isChecked());
                    Click(panel->Button(CEffectSizePanel::kTransferButtonId));
                    EXPECT_EQ(Refusals(), std::vector<std::string>{});
                    EXPECT_EQ(base->text().toStdString(), row.typed);
                    double arrived = -1.0;
                    EXPECT_TRUE(effectsize::ReadWholeNumber(MainText(c.parameter), &arrived) &&
                                arrived == typedValue)
                        << MainText(c.parameter);
                    expectNoMinusZero(panel, base);
                    dialogs.messages.clear();
                }
            }
        }
        CloseDrawer();
    }
    // Every refused row on every reading, in both panels.
    EXPECT_EQ(refused, 2 * (4 + 5) * 8);
}

// Enter in "Number of groups" sizes the table and shows its total at once:
// the total "Calculate" then shows is the one already there.
TEST_F(EveryFieldEveryPath, ANewGroupCountShowsItsTotal) {
    for (const int test :
         {kAnovaGlobalTestId, kRepeatedBetweenTestId, kManovaRepeatedBetweenTestId}) {
        SCOPED_TRACE(test);
        ASSERT_TRUE(frame->SelectTest(test));
        ASSERT_TRUE(OpenDrawer());
        CEffectSizePanel* panel = Panels()[1];
        QLineEdit* count = panel->Edit(CEff_F_Anova_Omni::kGroupCountId);
        ASSERT_TRUE(count);
        const QString before = panel->ControlText(CEff_F_Anova_Omni::kTotalId);
        TypeInto(count, count->text() == "3" ? QStringLiteral("4") : QStringLiteral("3"));
        QTest::keyClick(count, Qt::Key_Return);
        const QString shown = panel->ControlText(CEff_F_Anova_Omni::kTotalId);
        EXPECT_NE(shown, before);
        Click(panel->Button(CEffectSizePanel::kCalculateButtonId));
        EXPECT_EQ(Refusals(), std::vector<std::string>{});
        EXPECT_EQ(panel->ControlText(CEff_F_Anova_Omni::kTotalId), shown);
        CloseDrawer();
    }
}

// A change of mode reads what was typed without Enter, with the values a
// user reads: variances of 2 over 1 give eta squared 2/3 and f = sqrt(2);
// a residual variance of 3 under 1 explained gives R² = 1/4 and f² = 1/3;
// a residual SD of 0.6 at rho 0.5 and an SD of x of 1 give an SD of y of
// 0.6 / sqrt(0.75) and a slope of rho times that (verification/drawer_modes).
TEST_F(EveryFieldEveryPath, AChangeOfModeReadsWhatWasTyped) {
    const struct {
        int test;
        int startId;  // the mode typed in: a radio button, or a list's first entry
        int typedId;
        const char* text;
        int modeId;  // a radio button, or a list with `option`
        int option;
        int shownId;
        const char* shown;
        const char* transferred;
    } rows[] = {
        {kAnovaSpecialTestId, CEff_F_Anova_Special::kFromVariancesRadioId,
         CEff_F_Anova_Special::kFieldIds[0], "2", CEff_F_Anova_Special::kDirectRadioId, 0,
         CEff_F_Anova_Special::kFieldIds[2], "0.66666667", "1.4142136"},
        {kRegressionCoefficientTestId, CEff_F_MRC_Special::kVariancesRadioId,
         CEff_F_MRC_Special::kFieldIds[1], "3", CEff_F_MRC_Special::kDirectRadioId, 0,
         CEff_F_MRC_Special::kFieldIds[2], "0.25", "0.3333333"},
        {kOneSlopeTestId, CEff_T_LinRegress::kModeListId, CEff_T_LinRegress::kEditIds[1], "0.6",
         CEff_T_LinRegress::kModeListId, 1, CEff_T_LinRegress::kEditIds[1], "0.3464102",
         "0.3464102"},
    };
    for (const auto& c : rows) {
        for (const bool tabFirst : {false, true}) {
            SCOPED_TRACE(std::to_string(c.test) + (tabFirst ? ", Tab first" : ""));
            ASSERT_TRUE(frame->SelectTest(c.test));
            ASSERT_TRUE(OpenDrawer());
            CEffectSizePanel* panel = Panels()[0];
            Choose({0, c.startId, 0, {}});
            TypeInto(panel->Edit(c.typedId), QString::fromLatin1(c.text));
            if (tabFirst) QTest::keyClick(panel->Edit(c.typedId), Qt::Key_Tab);
            dialogs.messages.clear();
            Choose({0, c.modeId, c.option, {}});
            EXPECT_EQ(Refusals(), std::vector<std::string>{});
            EXPECT_EQ(panel->ControlText(c.shownId).toStdString(), c.shown);
            Click(panel->Button(CEffectSizePanel::kTransferButtonId));
            EXPECT_EQ(Refusals(), std::vector<std::string>{});
            EXPECT_EQ(MainEffectSize(), c.transferred);
            // A text the field refuses: reported once, the mode stays.
            Choose({0, c.startId, 0, {}});
            const std::vector<int> modes = ModeState(0);
            TypeInto(panel->Edit(c.typedId), QStringLiteral("abc"));
            dialogs.messages.clear();
            Choose({0, c.modeId, c.option, {}});
            EXPECT_EQ(Refusals().size(), 1u) << ::testing::PrintToString(Refusals());
            EXPECT_EQ(ModeState(0), modes);
            EXPECT_EQ(panel->ControlText(c.typedId), "abc");
            TypeInto(panel->Edit(c.typedId), QString::fromLatin1(c.text));
            dialogs.messages.clear();
            CloseDrawer();
        }
    }
}

// The two regressions' mode of the slopes starts from the slopes the other
// modes' values give (SD of y times rho over SD of x: 1 * 0.5 / 5), so that
// it opens on values it takes; a slope that gives a correlation beyond 1 is
// refused naming the slope's field.
TEST_F(EveryFieldEveryPath, TheSlopesModeOpensOnSlopesItTakes) {
    ASSERT_TRUE(frame->SelectTest(kTwoSlopesTestId));
    ASSERT_TRUE(OpenDrawer());
    CEffectSizePanel* panel = Panels()[0];
    QLineEdit* sdX1 = panel->Edit(CEff_T_LinRegress2G::kEditIds[0][0]);
    TypeInto(sdX1, QStringLiteral("5"));
    dialogs.messages.clear();
    Choose({0, CEff_T_LinRegress2G::kModeListId, 1, {}});
    EXPECT_EQ(Refusals(), std::vector<std::string>{});
    EXPECT_EQ(panel->ControlText(CEff_T_LinRegress2G::kEditIds[0][2]), "0.1");
    Click(panel->Button(CEffectSizePanel::kCalculateButtonId));
    EXPECT_EQ(Refusals(), std::vector<std::string>{});
    TypeInto(panel->Edit(CEff_T_LinRegress2G::kEditIds[0][2]), QStringLiteral("6"));
    dialogs.messages.clear();
    Click(panel->Button(CEffectSizePanel::kCalculateButtonId));
    EXPECT_EQ(Refusals(), std::vector<std::string>{
                              "Slope group 1: Illeagal input in first regression leading to\n"
                              "correlation coefficient outside the interval [-1, 1]"});
    EXPECT_EQ(QApplication::focusWidget(), panel->Edit(CEff_T_LinRegress2G::kEditIds[0][2]));
    CloseDrawer();
}

// The correlation among the measurements of the between factor has a bound
// that the number of measurements sets: 1 + (m - 1) rho > 0, -1/3 at 4
// measurements and -1/2 at 3. Below it the field is refused in its own
// words on every reading and at the next opening; above it it calculates.
TEST_F(EveryFieldEveryPath, ACorrelationBoundByTheMeasurements) {
    const struct {
        int specification;
        int procedure;  // 0 from means, 1 from variances
        int measurementsId;
        int correlationId;
        const char* measurements;
        const char* correlation;
        const char* refusal;  // empty where it calculates
    } rows[] = {
        {1, 0, CEff_F_RMM_Omni::kMeasurementsId, CEff_F_RMM_Omni::kCorrelationId, "4", "-0.34",
         "The correlation ρ among repeated measures must be greater\nthan -1/(m-1) = -0.3333333 "
         "at m = 4 measurements"},
        {2, 0, CEff_F_RMM_Omni::kMeasurementsId, CEff_F_RMM_Omni::kCorrelationId, "4", "-0.34",
         "The correlation ρ among repeated measures must be greater\nthan -1/(m-1) = -0.3333333 "
         "at m = 4 measurements"},
        {3, 0, CEff_F_RMM_Omni::kMeasurementsId, CEff_F_RMM_Omni::kCorrelationId, "4", "-0.34",
         "The correlation ρ among repeated measures must be greater\nthan -1/(m-1) = -0.3333333 "
         "at m = 4 measurements"},
        {3, 0, CEff_F_RMM_Omni::kMeasurementsId, CEff_F_RMM_Omni::kCorrelationId, "3", "-0.34", ""},
        {1, 1, CEff_F_RM_Special::kRowEditIds[0], CEff_F_RM_Special::kRowEditIds[1], "4", "-0.34",
         "The correlation between measurements must be greater\nthan -1/(m-1) = -0.3333333 at m = "
         "4 measurements"},
        {1, 1, CEff_F_RM_Special::kRowEditIds[0], CEff_F_RM_Special::kRowEditIds[1], "3", "-0.34",
         ""},
    };
    for (const auto& c : rows) {
        SCOPED_TRACE("specification " + std::to_string(c.specification) + ", procedure " +
                     std::to_string(c.procedure) + ", m " + c.measurements);
        ASSERT_TRUE(frame->SelectTest(kRepeatedBetweenTestId));
        auto* test = dynamic_cast<PowerFRepMBetween*>(frame->CurrentTest());
        ASSERT_TRUE(test);
        test->effectSizeSpecification = c.specification;
        ASSERT_TRUE(OpenDrawer());
        QComboBox* procedures = ProcedureList();
        ASSERT_TRUE(procedures);
        if (procedures->currentIndex() != c.procedure) ChooseProcedure(c.procedure);
        CEffectSizePanel* panel = Panels()[1];
        TypeInto(panel->Edit(c.measurementsId), QString::fromLatin1(c.measurements));
        TypeInto(panel->Edit(c.correlationId), QString::fromLatin1(c.correlation));
        const std::vector<std::string> expected =
            *c.refusal ? std::vector<std::string>{c.refusal} : std::vector<std::string>{};
        const std::vector<std::string> main = MainTexts();
        for (const int button : {-1, int(CEffectSizePanel::kCalculateButtonId),
                                 int(CEffectSizePanel::kTransferButtonId)}) {
            dialogs.messages.clear();
            if (button < 0) {
                QTest::keyClick(panel->Edit(c.correlationId), Qt::Key_Return);
            } else {
                Click(panel->Button(button));
            }
            EXPECT_EQ(Refusals(), expected) << button;
            if (*c.refusal) EXPECT_EQ(MainTexts(), main);
        }
        if (*c.refusal) {
            // Closed and opened again, it is reported once, kept as typed.
            dialogs.messages.clear();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            ASSERT_TRUE(OpenDrawer());
            EXPECT_EQ(Refusals(), expected);
            EXPECT_EQ(Panels()[1]->ControlText(c.correlationId).toStdString(), c.correlation);
            TypeInto(Panels()[1]->Edit(c.correlationId), QStringLiteral("0.5"));
        }
        dialogs.messages.clear();
        CloseDrawer();
        test = dynamic_cast<PowerFRepMBetween*>(frame->CurrentTest());
        if (test) test->effectSizeSpecification = 0;
    }
}

// The group count typed over the one shown and left for another field
// sizes the table at once (3 groups of 20); closed by Esc and opened again,
// the count, its table and their total still agree.
TEST_F(EveryFieldEveryPath, ATypedCountReopensWithItsTable) {
    for (const int test : {kAnovaGlobalTestId, kRepeatedBetweenTestId}) {
        SCOPED_TRACE(test);
        ASSERT_TRUE(frame->SelectTest(test));
        ASSERT_TRUE(OpenDrawer());
        CEffectSizePanel* panel = Panels()[1];
        QLineEdit* count = panel->Edit(CEff_F_Anova_Omni::kGroupCountId);
        ASSERT_TRUE(count);
        const QString typed = count->text() == "3" ? QStringLiteral("4") : QStringLiteral("3");
        TypeInto(count, typed);
        QTest::mouseClick(panel->Edit(CEff_F_Anova_Omni::kSigmaId), Qt::LeftButton);
        const QString total = panel->ControlText(CEff_F_Anova_Omni::kTotalId);
        ExpectTablesFollowTheirCounts();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        ASSERT_TRUE(OpenDrawer());
        panel = Panels()[1];
        EXPECT_EQ(panel->ControlText(CEff_F_Anova_Omni::kGroupCountId), typed);
        EXPECT_EQ(panel->ControlText(CEff_F_Anova_Omni::kTotalId), total);
        ExpectTablesFollowTheirCounts();
        CloseDrawer();
    }
}

}  // namespace
