// An input error names the row it marks, as the user reads it after
// pressing Calculate.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>

#include "analysis/catalogue.h"
#include "app/forms/command_forms.h"
#include "app/forms/form_tables.h"
#include "app/forms/main_comp_form.h"
#include "app/frame/main_frame.h"
#include "app/frame/quorix_app.h"
#include "platform/environment.h"
#include "platform/scripted_dialogs.h"
#include "platform/widget_test_main.h"

namespace {

// Starts the application, selects test kRandomModelR2 when the catalogue has it, then for each
// case finds the input row by its label, types a value, presses Calculate and checks that exactly
// one "Input error" message appears, with the expected text, and that focus lands on that row's
// edit.
constexpr int kRandomModelR2 = 611;

TEST(InputErrorRows, TheMessageNamesTheRowThatIsMarked) {
    platform::ScriptedDialogs dialogs;
    CQuorixNTApp app;
    ASSERT_TRUE(app.InitInstance());
    CMainFrame* frame = app.MainFrame();
    // Skip rather than fail when this build's catalogue lacks the test.
    if (!FindTest(kRandomModelR2)) GTEST_SKIP() << "this build has no exact tests";
    ASSERT_TRUE(frame->SelectTest(kRandomModelR2));
    CQuorixMainCompForm* form = frame->EditFieldForm();
    // Scans every row's label for an exact match and returns -1 if none matches, which the
    // ASSERT_GE below catches.
    const auto rowOf = [form](const char* label) {
        for (int r = 0; r < form_tables::kRowCount; ++r) {
            if (form->ControlText(form_tables::InputLabelId(r)) == QString::fromUtf8(label))
                return r;
        }
        return -1;
    };
    const struct {
        const char* label;
        const char* typed;
        const char* message;
    } cases[] = {
        {"H1 ρ²", "0.3x", "H1 ρ²: Input error (illegal character?)"},
        {"H1 ρ²", "", "H1 ρ²: Input error (no value given)"},
        {"H1 ρ²", "=0.1+", "H1 ρ²: Syntax error: Missing operand at: \n"},
        {"H1 ρ²", "0", "H1 ρ² is outside the admissible range (1e-06, 0.999999)."},
        {"H1 ρ²", "0.3", nullptr},
        // A count is taken as typed or refused, never rounded.
        {"Number of predictors", "2.5", "Number of predictors: Input error (not an integer)"},
        {"Number of predictors", "=9/2", "Number of predictors: Input error (not an integer)"},
        {"Number of predictors", "99999999999",
         "Number of predictors: Input error (number out of range)"},
        {"Number of predictors", "abc", "Number of predictors: Input error (illegal character?)"},
    };
    for (const auto& c : cases) {
        const int row = rowOf(c.label);
        ASSERT_GE(row, 0) << c.label;
        QLineEdit* edit = form->Edit(form_tables::InputEditId(row));
        // Cleared per case so the size check counts only this case's message.
        dialogs.messages.clear();
        form->SetControlText(form_tables::InputEditId(row), QString::fromUtf8(c.typed));
        // A null message marks a legal value; it stays typed, so the row holds a valid value
        // before the later rows are tried.
        if (!c.message) continue;
        frame->CommandForm()->Button(form_tables::kCalculateButton)->click();
        // Lets the click's handling run before the messages are read.
        platform::PumpMessages();
        ASSERT_EQ(dialogs.messages.size(), 1u) << c.typed;
        EXPECT_EQ(dialogs.messages[0].caption, "Input error");
        EXPECT_EQ(dialogs.messages[0].text.toStdString(), c.message) << c.typed;
        // The edit of the row the message names must have the focus.
        EXPECT_EQ(QApplication::focusWidget(), edit) << c.typed;
    }
}

}  // namespace
