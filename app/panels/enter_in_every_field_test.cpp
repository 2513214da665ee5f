// Enter in an input field of the effect-size drawer does what a click on
// "Calculate" does, in every field of every panel the drawer shows and in
// every mode a user can choose there: a text that is no number is refused
// with one message that names the field, the focus kept on it; the field's
// own text calculates (a count that sizes a table applies itself instead).
// The drawer closed and opened again gives the same messages. The tests and
// their panels come from the drawer's panel table and the fields and modes
// from the forms, so that a panel, mode or field added later is swept too.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <cstdio>
#include <set>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "app/panels/drawer_sweep_test_support.h"
#include "effectsize/panel_table.h"
#include "platform/widget_test_main.h"
#include "power/f/power_f_multivariate.h"

namespace {

using drawer_sweep::NamesTheField;

class EnterInEveryField : public drawer_sweep::DrawerSweepTest {
  protected:
    // Enter in every input field the drawer shows, first with a text that
    // is no number, then, after the drawer was closed with that text in the
    // field and opened again, with the field's own text.
    void EnterEverywhere() {
        const std::vector<std::pair<int, int>> inputs = InputFields();
        for (const auto& [p, id] : inputs) {
            SCOPED_TRACE("panel " + std::to_string(p) + ", field " + std::to_string(id));
            ++fields;
            CEffectSizePanel* panel = Panels()[p];
            QLineEdit* edit = panel->Edit(id);
            const std::string owner = typeid(*panel).name();
            const QString own = edit->text();
            TypeInto(edit, QStringLiteral("abc"));
            dialogs.messages.clear();
            QTest::keyClick(edit, Qt::Key_Return);
            const std::vector<std::string> refused = Messages();
            if (refused.empty()) {
                // A field only a button of its own reads ("Equal n").
                EXPECT_NE(Result(), "?") << "Enter neither refused nor calculated";
            } else {
                EXPECT_EQ(refused.size(), 1u) << ::testing::PrintToString(refused);
                EXPECT_TRUE(NamesTheField(refused[0], panel, id)) << refused[0];
                EXPECT_EQ(QApplication::focusWidget(), edit);
            }

            // Closed with the text in the field and opened again: the field
            // is refused as Enter refused it, or not at all; one that Enter
            // does not read may be refused by its name.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            ASSERT_EQ(frame->EffectSizeDrawer(), nullptr);
            dialogs.messages.clear();
            ASSERT_TRUE(OpenDrawer());
            const std::vector<std::string> reopened = Messages();
            panel = Panels()[p];
            ASSERT_TRUE(panel && typeid(*panel).name() == owner);
            edit = panel->Edit(id);
            if (!reopened.empty() && !refused.empty()) {
                EXPECT_EQ(reopened, refused);
            } else if (!reopened.empty()) {
                EXPECT_EQ(reopened.size(), 1u) << ::testing::PrintToString(reopened);
                EXPECT_TRUE(NamesTheField(reopened[0], panel, id)) << reopened[0];
            }

            TypeInto(edit, own);
            dialogs.messages.clear();
            QTest::keyClick(edit, Qt::Key_Return);
            if (SizesATable(owner, id)) {
                EXPECT_TRUE(dialogs.messages.empty()) << ::testing::PrintToString(Messages());
            } else {
                EXPECT_NE(Result(), "?")
                    << own.toStdString() << ": " << ::testing::PrintToString(Messages());
            }
        }
    }

    int fields = 0;
};

TEST_F(EnterInEveryField, CalculatesOrRefusesNamingTheFieldAndSaysTheSameAfterReopening) {
    std::set<int> skipped;
    ForEachOpening(&skipped, [&] { ForEachState([&] { EnterEverywhere(); }); });
    // The sweep reached the fields: a panel table or form that hid them
    // would pass with nothing checked.
    EXPECT_GT(fields, 200);
    std::printf("%d fields in %d states swept; test ids without a test here: %s\n", fields, states,
                ::testing::PrintToString(skipped).c_str());
}

}  // namespace
