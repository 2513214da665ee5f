// The repeated-measures procedure selectors, reached by "Determine =>" as a
// user does: each procedure's panel beneath the selector, inputs kept across
// switching and across closing the drawer, and transfers from either panel.

#include "app/panels/rm_selector_forms.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <utility>

#include "analysis/ids.h"
#include "app/panels/anova_forms.h"
#include "app/panels/manova_forms.h"
#include "app/panels/panel_form_test_support.h"
#include "app/panels/rm_forms.h"
#include "platform/widget_test_main.h"
#include "power/f/power_f_multivariate.h"

namespace {

class RmSelectors : public panel_form_test::MainWindowTest {
  protected:
    CFormViewEx* Pane(int index) { return frame->EffectSizeDrawer()->Panel(index); }
    // Chooses a procedure in the list as a user does.
    void Choose(CRmSelectorPanel* selector, int method) {
        QComboBox* list = selector->List(CRmSelectorPanel::kMethodListId);
        list->setCurrentIndex(method);
        emit list->activated(method);
    }
};

TEST_F(RmSelectors, BetweenFactorsSwitchesProceduresAndKeepsTheirInputs) {
    ASSERT_TRUE(frame->SelectTest(kRepeatedBetweenTestId));
    auto* selector = Determine<CEff_SelectRMMOmniSpecial>();
    ASSERT_NE(selector, nullptr);
    auto* omni = dynamic_cast<CEff_F_RMM_Omni*>(Pane(1));
    ASSERT_NE(omni, nullptr);
    EXPECT_EQ(selector->ControlText(CRmSelectorPanel::kMethodListId), "Effect size from means");
    omni->Edit(CEff_F_RMM_Omni::kSigmaId)->setText("2.5");

    Choose(selector, 1);
    auto* special = dynamic_cast<CEff_F_RM_Special*>(Pane(1));
    ASSERT_NE(special, nullptr);
    special->Edit(CEff_F_RM_Special::kEffectVarianceId)->setText("=0.5");
    special->Button(CEffectSizePanel::kTransferButtonId)->click();
    EXPECT_NEAR(std::stod(MainText(kEffectSizeFId)), 0.5, 1e-6);  // sqrt(0.5 / 2)

    Choose(selector, 0);
    omni = dynamic_cast<CEff_F_RMM_Omni*>(Pane(1));
    ASSERT_NE(omni, nullptr);
    EXPECT_EQ(omni->Edit(CEff_F_RMM_Omni::kSigmaId)->text(), "2.5");

    // Closed with the variance procedure chosen, the drawer opens on it again.
    Choose(selector, 1);
    frame->CloseEffectSizeDrawer();
    QCoreApplication::processEvents();
    selector = Determine<CEff_SelectRMMOmniSpecial>();
    ASSERT_NE(selector, nullptr);
    EXPECT_EQ(selector->Method(), 1);
    special = dynamic_cast<CEff_F_RM_Special*>(Pane(1));
    ASSERT_NE(special, nullptr);
    EXPECT_EQ(special->Edit(CEff_F_RM_Special::kEffectVarianceId)->text(), "=0.5");
}

// A count the panel refuses ("abc", a count out of range) is kept as typed
// when the user switches to the other procedure and back, with its message
// shown once: the list that takes the focus reads no field, and the field
// is reported when its procedure comes back; "Calculate" refuses it again. The
// repeated-measures selector (108) and the ANOVA selector (101) alike.
TEST_F(RmSelectors, ARefusedGroupCountSurvivesSwitchingBackAndForth) {
    constexpr int kCountId = CEff_F_RMM_Omni::kGroupCountId;
    static_assert(kCountId == CEff_F_Anova_Omni::kGroupCountId);
    const std::pair<int, const char*> selectors[] = {
        {kRepeatedBetweenTestId, "Number of groups: Please enter an integer between 2 and 50."},
        {kAnovaGlobalTestId, "Number of groups: Please enter an integer between 2 and 50."}};
    for (const auto& [testId, message] : selectors) {
        ASSERT_TRUE(frame->SelectTest(testId));
        frame->activateWindow();
        ASSERT_TRUE(widget_test::RunEventsUntil([&] { return frame->isActiveWindow(); }, 5000));
        for (const char* typed : {"abc", "51"}) {
            SCOPED_TRACE(::testing::Message() << testId << " " << typed);
            QTest::mouseClick(DetermineButton(), Qt::LeftButton);
            auto* selector = dynamic_cast<CEffectSizePanel*>(Pane(0));
            ASSERT_NE(selector, nullptr);
            ASSERT_TRUE(widget_test::RunEventsUntil(
                [&] { return frame->EffectSizeDrawer()->isActiveWindow(); }, 5000));
            QLineEdit* count = Pane(1)->Edit(kCountId);
            ASSERT_NE(count, nullptr);
            QTest::mouseClick(count, Qt::LeftButton);
            QTest::keyClick(count, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(count, Qt::Key_Delete);
            QTest::keyClicks(count, typed);
            dialogs.messages.clear();

            // The list takes the focus as a click gives it, then the other
            // procedure is chosen, and back.
            QComboBox* list = selector->List(CRmSelectorPanel::kMethodListId);
            for (const int method : {1, 0}) {
                list->setFocus(Qt::MouseFocusReason);
                QApplication::processEvents();
                list->setCurrentIndex(method);
                emit list->activated(method);
                QApplication::processEvents();
            }
            count = Pane(1)->Edit(kCountId);
            ASSERT_NE(count, nullptr);
            EXPECT_EQ(count->text().toStdString(), typed);
            ASSERT_EQ(dialogs.messages.size(), 1u);
            EXPECT_EQ(dialogs.messages[0].text.toStdString(), message);

            // "Calculate" takes the focus from the count as the mouse goes
            // down on it; refused there, the message box takes the release.
            auto* panel = dynamic_cast<CEffectSizePanel*>(Pane(1));
            QAbstractButton* calculate = panel->Button(CEffectSizePanel::kCalculateButtonId);
            QTest::mousePress(calculate, Qt::LeftButton);
            if (dialogs.messages.size() == 1u) QTest::mouseRelease(calculate, Qt::LeftButton);
            calculate->setDown(false);
            EXPECT_EQ(dialogs.messages.size(), 2u);
            EXPECT_EQ(count->text().toStdString(), typed);
            EXPECT_EQ(panel->ControlText(CEffectSizePanel::kEffectSizeId), "?");
            // Closed and opened again, the drawer shows it as typed too.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            ASSERT_EQ(frame->EffectSizeDrawer(), nullptr);
            QTest::mouseClick(DetermineButton(), Qt::LeftButton);
            ASSERT_NE(frame->EffectSizeDrawer(), nullptr);
            count = Pane(1)->Edit(kCountId);
            ASSERT_NE(count, nullptr);
            EXPECT_EQ(count->text().toStdString(), typed);
            // A good count then takes effect and is kept.
            QTest::mouseClick(count, Qt::LeftButton);
            QTest::keyClick(count, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(count, "3");
            QTest::keyClick(count, Qt::Key_Return);
            EXPECT_EQ(count->text(), "3");
            frame->CloseEffectSizeDrawer();
            QCoreApplication::processEvents();
        }
    }
}

TEST_F(RmSelectors, MultivariateTestsWithoutTheMeanCorrelationOfferTheCriterion) {
    for (const int testId : {kManovaRepeatedBetweenTestId, kManovaRepeatedInteractionTestId}) {
        SCOPED_TRACE(testId);
        ASSERT_TRUE(frame->SelectTest(testId));
        auto* test = dynamic_cast<PowerFRepMMultiBetween*>(frame->CurrentTest());
        ASSERT_NE(test, nullptr);
        test->useMeanCorrelation = false;
        test->SetCriterion(107);
        auto* selector = Determine<CEff_SelectRMM_Eta_MeanCov>();
        ASSERT_NE(selector, nullptr);
        EXPECT_EQ(selector->Variant(), testId == kManovaRepeatedBetweenTestId ? 0 : 2);
        Choose(selector, 1);
        auto* criterion = dynamic_cast<CRmCriterionPanel*>(Pane(1));
        ASSERT_NE(criterion, nullptr);
        EXPECT_EQ(dynamic_cast<CEff_F_RMMulti*>(Pane(1)) != nullptr,
                  testId == kManovaRepeatedInteractionTestId);
        EXPECT_EQ(criterion->ControlText(CRmCriterionPanel::kCriterionLabelId), "Pillai V");
        criterion->Edit(CRmCriterionPanel::kFieldIds[effectsize::rm_criterion::kCriterion])
            ->setText("0.2");
        criterion->Button(CEffectSizePanel::kTransferButtonId)->click();
        EXPECT_GT(criterion->EffectSize(), 0.0);
        if (testId == kManovaRepeatedBetweenTestId) {
            EXPECT_DOUBLE_EQ(criterion->EffectSize(), 0.5);
        }
        frame->CloseEffectSizeDrawer();
        QCoreApplication::processEvents();
    }
}

}  // namespace
