// Every input field of every panel, in every mode its radio buttons choose,
// comes back exactly as typed after Esc and "Determine =>": the panels'
// store mappings, their set-ups from the main window and the drawer's own
// keeping of the field texts together must lose nothing a user typed, be it
// a number beyond the range of doubles, a count beyond the range of int, a
// decimal comma or an emptied field.

#include "app/drawer/field_texts.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <string>
#include <vector>

#include "app/panels/panel_test_support.h"
#include "app/panels/proportions_form.h"
#include "effectsize/panel_table.h"
#include "platform/widget_test_main.h"

namespace {

struct FieldRef {
    int pane;
    int id;
};

class DrawerFieldTextsTest : public panel_test::MainWindowTest {
  protected:
    CDrawerWnd* Open() {
        QAbstractButton* determine = DetermineButton();
        if (!determine) return nullptr;
        QTest::mouseClick(determine, Qt::LeftButton);
        return frame->EffectSizeDrawer();
    }
    void Close() {
        frame->CloseEffectSizeDrawer();
        QApplication::processEvents();
    }
    // The input fields a user can type into now.
    static std::vector<FieldRef> Fields(CDrawerWnd* drawer) {
        std::vector<FieldRef> fields;
        for (int pane = 0; pane < drawer->PanelCount(); ++pane) {
            CFormViewEx* panel = drawer->Panel(pane);
            for (QWidget* control : panel->Controls()) {
                auto* edit = qobject_cast<QLineEdit*>(control);
                if (edit && !edit->isReadOnly() && edit->isVisibleTo(panel) && edit->isEnabled())
                    fields.push_back({pane, panel->IdOf(control)});
            }
        }
        return fields;
    }
    static QLineEdit* Field(CDrawerWnd* drawer, const FieldRef& field) {
        CFormViewEx* panel = drawer ? drawer->Panel(field.pane) : nullptr;
        return panel ? panel->Edit(field.id) : nullptr;
    }
    // The radio buttons of the drawer's panels, each a mode to sweep in.
    static std::vector<FieldRef> Modes(CDrawerWnd* drawer) {
        std::vector<FieldRef> modes;
        for (int pane = 0; pane < drawer->PanelCount(); ++pane) {
            CFormViewEx* panel = drawer->Panel(pane);
            for (QWidget* control : panel->Controls()) {
                if (qobject_cast<QRadioButton*>(control) && control->isVisibleTo(panel) &&
                    control->isEnabled())
                    modes.push_back({pane, panel->IdOf(control)});
            }
        }
        return modes;
    }
    static void Choose(CDrawerWnd* drawer, const FieldRef& mode) {
        if (mode.id == platform::kNoControlId || mode.pane >= drawer->PanelCount()) return;
        if (QAbstractButton* radio = drawer->Panel(mode.pane)->Button(mode.id))
            QTest::mouseClick(radio, Qt::LeftButton);
    }
};

TEST_F(DrawerFieldTextsTest, EveryTypedTextComesBackAfterEscAndDetermine) {
    const char* const texts[] = {"1e300", "1e999", "1e-300", "2147483648", "100", "0,7", ""};
    int testsSwept = 0;
    int fieldsSwept = 0;
    std::vector<int> testIds;
    for (const effectsize::PanelRow& row : effectsize::PanelTable())
        testIds.insert(testIds.end(), row.testIds.begin(), row.testIds.end());
    for (int testId : testIds) {
        // Tests the table lists ahead of their family (Poisson regression's
        // neighbours) are not in the catalogue.
        if (!frame->SelectTest(testId)) continue;
        ++testsSwept;
        CDrawerWnd* drawer = Open();
        ASSERT_NE(drawer, nullptr) << testId;
        std::vector<FieldRef> modes = Modes(drawer);
        modes.insert(modes.begin(), FieldRef{0, platform::kNoControlId});
        Close();
        for (const FieldRef& mode : modes) {
            drawer = Open();
            Choose(drawer, mode);
            const std::vector<FieldRef> fields = drawer ? Fields(drawer) : std::vector<FieldRef>{};
            Close();
            for (const FieldRef& field : fields) {
                ++fieldsSwept;
                for (const char* text : texts) {
                    SCOPED_TRACE("test " + std::to_string(testId) + ", mode " +
                                 std::to_string(mode.id) + ", pane " + std::to_string(field.pane) +
                                 ", field " + std::to_string(field.id) + ": \"" + text + "\"");
                    drawer = Open();
                    Choose(drawer, mode);
                    QLineEdit* edit = Field(drawer, field);
                    ASSERT_NE(edit, nullptr);
                    const QString before = edit->text();
                    panel_test::Type(edit, text);
                    ASSERT_EQ(edit->text(), text);
                    QTest::keyClick(edit, Qt::Key_Escape);
                    ASSERT_EQ(frame->EffectSizeDrawer(), nullptr);
                    drawer = Open();
                    edit = Field(drawer, field);
                    ASSERT_NE(edit, nullptr);
                    EXPECT_EQ(edit->text().toStdString(), text);
                    // The next case starts from the field as it was.
                    edit->setText(before);
                    Close();
                }
            }
        }
    }
    // Every panel has fields to sweep; a sweep that found none tests nothing.
    EXPECT_GE(testsSwept, 38);
    EXPECT_GT(fieldsSwept, 100);
}

// A field that a set-up fills from the main window (the number of groups of
// the MANOVA panel, rho_ab of the dependent correlations, Fisher's P1)
// keeps what the user typed while the main window shows what it showed at
// the last opening, and follows the main window where the user changed it
// there, while the drawer was open or closed.
TEST_F(DrawerFieldTextsTest, ASetUpCopiesOnlyWhatTheMainWindowChanged) {
    const struct {
        int testId;
        int parameterId;
        const char* typed;
        const char* mainLater;
    } cases[] = {
        {kManovaGlobalTestId, kNumberOfGroupsId, "4", "5"},
        {kDependentCorrelationsCommonIndexTestId, kH0CorrRhoAbId, "0.3", "0.2"},
        {kFisherTestId, kProportionP1Id, "0.3", "0.4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.testId);
        ASSERT_TRUE(frame->SelectTest(c.testId));
        CDrawerWnd* drawer = Open();
        ASSERT_NE(drawer, nullptr);
        // The field that shows the main window's value.
        const QString main = QString::fromStdString(MainText(c.parameterId));
        QLineEdit* copied = nullptr;
        for (const FieldRef& field : Fields(drawer)) {
            if (!copied && Field(drawer, field)->text() == main) copied = Field(drawer, field);
        }
        ASSERT_NE(copied, nullptr);
        const int id = drawer->Panel(0)->IdOf(copied);
        panel_test::Type(copied, c.typed);
        QTest::keyClick(copied, Qt::Key_Escape);

        drawer = Open();
        EXPECT_EQ(drawer->Panel(0)->Edit(id)->text(), c.typed);
        Close();
        TypeInMain(c.parameterId, c.mainLater);
        drawer = Open();
        EXPECT_EQ(drawer->Panel(0)->Edit(id)->text(), c.mainLater);
        // The fields derived from it follow too: a calculation keeps it
        // (Fisher's P1 would move to the old odds ratio's).
        QTest::mouseClick(drawer->Panel(0)->Button(CEffectSizePanel::kCalculateButtonId),
                          Qt::LeftButton);
        EXPECT_EQ(drawer->Panel(0)->Edit(id)->text(), c.mainLater);
        EXPECT_TRUE(dialogs.messages.empty());
        // Typed over again, it is the user's once more.
        panel_test::Type(drawer->Panel(0)->Edit(id), c.typed);
        QTest::keyClick(drawer->Panel(0)->Edit(id), Qt::Key_Escape);
        drawer = Open();
        EXPECT_EQ(drawer->Panel(0)->Edit(id)->text(), c.typed);
        // Changed in the main window while the drawer is open, it is the main
        // window's at the next opening.
        TypeInMain(c.parameterId, main.toStdString());
        Close();
        drawer = Open();
        EXPECT_EQ(drawer->Panel(0)->Edit(id)->text(), main);
        Close();
    }
}

// Two fields left refused: P2 refused by Enter, then P1 above it emptied
// and left without Enter. Opened again, the drawer reports P1, the first
// field in the panel's order that Enter refuses, once (not P2's range as
// well), in the words Enter says there; closing says nothing, both texts
// stay as typed and the main window keeps its P1.
TEST_F(DrawerFieldTextsTest, TheFirstFieldEnterRefusesIsReportedOnOpening) {
    ASSERT_TRUE(frame->SelectTest(kFisherTestId));
    CDrawerWnd* drawer = Open();
    ASSERT_NE(drawer, nullptr);
    CFormViewEx* panel = drawer->Panel(0);
    const std::string mainP1 = MainText(kProportionP1Id);
    panel_test::Type(panel->Edit(CEffProportionsForm::kP2Id), "-1");
    QTest::keyClick(panel->Edit(CEffProportionsForm::kP2Id), Qt::Key_Return);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text.toStdString(),
              "Proportion P2 is outside the admissible range [0..1]");
    panel_test::Type(panel->Edit(CEffProportionsForm::kP1Id), "");
    dialogs.messages.clear();
    QTest::keyClick(panel->Edit(CEffProportionsForm::kP1Id), Qt::Key_Escape);
    ASSERT_EQ(frame->EffectSizeDrawer(), nullptr);
    EXPECT_TRUE(dialogs.messages.empty());

    drawer = Open();
    ASSERT_NE(drawer, nullptr);
    panel = drawer->Panel(0);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    const std::string reported = dialogs.messages[0].text.toStdString();
    EXPECT_EQ(reported, "P1: Input error (empty field)");
    EXPECT_EQ(panel->Edit(CEffProportionsForm::kP1Id)->text(), "");
    EXPECT_EQ(panel->Edit(CEffProportionsForm::kP2Id)->text(), "-1");
    EXPECT_EQ(MainText(kProportionP1Id), mainP1);
    dialogs.messages.clear();
    QTest::keyClick(panel->Edit(CEffProportionsForm::kP1Id), Qt::Key_Return);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text.toStdString(), reported);
    Close();
}

}  // namespace
