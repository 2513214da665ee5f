// Values typed into the effect-size drawer arrive in the main window as the
// user typed them, reached as a user does: "Determine =>", keys into the
// panel's fields, then Enter and "Calculate and transfer to main window" by
// keys, or clicks on "Calculate" and on the transfer button. Expected values
// from exact decimal arithmetic (verification/drawer_transfer).

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "analysis/ids.h"
#include "analysis/property.h"
#include "app/panels/anova_forms.h"
#include "app/panels/correlation_forms.h"
#include "app/panels/logistic_form.h"
#include "app/panels/panel_test_support.h"
#include "app/panels/proportions_form.h"
#include "app/panels/regression_slope_form.h"
#include "app/panels/rm_forms.h"
#include "app/panels/rm_selector_forms.h"
#include "app/panels/two_intercepts_form.h"
#include "app/panels/two_slopes_form.h"
#include "app/panels/variance_ratio_form.h"
#include "platform/widget_test_main.h"
#include "power/f/power_f_multivariate.h"
#include "power/f/power_f_repeated.h"

namespace {

namespace prop = effectsize::proportions;

struct Row {
    int test = 0;
    std::string field, typed, p1, p2, effect, input;
};

// The lines of a table of verification/drawer_transfer/ after its header,
// each cut at its commas into `columns` cells.
std::vector<std::vector<std::string>> ReadCsv(const std::string& name, std::size_t columns) {
    std::ifstream in(QUORIX_SOURCE_DIR "/verification/drawer_transfer/" + name);
    EXPECT_TRUE(in.is_open()) << name;
    std::vector<std::vector<std::string>> lines;
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        std::vector<std::string> cells;
        std::istringstream fields(line);
        for (std::string cell; std::getline(fields, cell, ',');) cells.push_back(cell);
        cells.resize(columns);
        lines.push_back(std::move(cells));
    }
    return lines;
}

std::vector<Row> ReadRows() {
    std::vector<Row> rows;
    for (const auto& c : ReadCsv("typed_values.csv", 7))
        rows.push_back({std::atoi(c[0].c_str()), c[1], c[2], c[3], c[4], c[5], c[6]});
    return rows;
}

// One value typed into a field a panel transfers, and the main window's
// text after the transfer.
struct FieldRow {
    int test = 0;
    std::string field, typed, main;
};

std::vector<FieldRow> ReadFieldRows() {
    std::vector<FieldRow> rows;
    for (const auto& c : ReadCsv("transferred_fields.csv", 4))
        rows.push_back({std::atoi(c[0].c_str()), c[1], c[2], c[3]});
    return rows;
}

double Number(const std::string& text) {
    return std::strtod(text.c_str(), nullptr);
}

enum class Path { kKeys, kClicks };

class TransferAsTyped : public panel_test::MainWindowTest {
  protected:
    CEffectSizePanel* Panel() {
        CDrawerWnd* drawer = frame->EffectSizeDrawer();
        return drawer ? dynamic_cast<CEffectSizePanel*>(drawer->Panel(0)) : nullptr;
    }
    // "Determine =>" clicked, the drawer active with its panel.
    CEffectSizePanel* OpenDrawer(int testId) {
        if (!frame->SelectTest(testId)) return nullptr;
        frame->activateWindow();
        widget_test::RunEventsUntil([&] { return frame->isActiveWindow(); }, 5000);
        QTest::mouseClick(DetermineButton(), Qt::LeftButton);
        CEffectSizePanel* panel = Panel();
        if (panel)
            widget_test::RunEventsUntil([&] { return frame->EffectSizeDrawer()->isActiveWindow(); },
                                        5000);
        return panel;
    }
    // Replaces the text of `edit` by keys, as a user does after a click in it.
    static void TypeInto(QLineEdit* edit, const std::string& text) {
        QTest::mouseClick(edit, Qt::LeftButton);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, QString::fromStdString(text));
    }
    // Ends the typing in `edit` and transfers: Enter (which calculates),
    // then Tab to the transfer button and Space; or a click on "Calculate"
    // and one on the transfer button.
    static void Transfer(CEffectSizePanel* panel, QLineEdit* edit, Path path) {
        QAbstractButton* transfer = panel->Button(CEffectSizePanel::kTransferButtonId);
        if (path == Path::kClicks) {
            QTest::mouseClick(panel->Button(CEffectSizePanel::kCalculateButtonId), Qt::LeftButton);
            QTest::mouseClick(transfer, Qt::LeftButton);
            return;
        }
        QTest::keyClick(edit, Qt::Key_Return);
        for (int step = 0; step < 30 && QApplication::focusWidget() != transfer; ++step)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), transfer);
        QTest::keyClick(transfer, Qt::Key_Space);
    }
};

// Every field a panel transfers to the main window, typed as a user types
// it and transferred by a click: the main window shows the typed value as
// typed (seven decimals where they hold it, else its own digits), never
// sixteen (0.07 as 0.07000000000000001) nor fewer (an SD of 1.5e-7 as
// 2e-07, g 3e-8 as 0, 0.987654321 as 0.9876543).
TEST_F(TransferAsTyped, EveryTransferredFieldShowsTheTypedDigits) {
    using Prepare = std::function<QLineEdit*(CEffectSizePanel*)>;
    const auto mode = [](CEffectSizePanel* panel, int listId, int index) {
        QComboBox* list = panel->List(listId);
        list->setCurrentIndex(index);
        emit list->activated(index);
    };
    const auto proportion = [](int typed, int other, const char* otherText) -> Prepare {
        return [=](CEffectSizePanel* panel) {
            TypeInto(panel->Edit(other), otherText);
            return panel->Edit(typed);
        };
    };
    const auto regression = [&](int listId, int index, int editId) -> Prepare {
        return [=](CEffectSizePanel* panel) {
            mode(panel, listId, index);
            return panel->Edit(editId);
        };
    };
    const auto edit = [](int editId) -> Prepare {
        return [=](CEffectSizePanel* panel) { return panel->Edit(editId); };
    };
    using Props = CEffProportionsForm;
    using OneSlope = CEff_T_LinRegress;
    using TwoSlopes = CEff_T_LinRegress2G;
    using Intercepts = CEff_T_LinRegress2GI;
    const struct {
        int test;
        const char* field;
        int mainId;
        Prepare prepare;
    } fields[] = {
        {kProportionTestId, "P1", kConstantProportionId,
         proportion(Props::kP1Id, Props::kP2Id, "0.55")},
        {kProportionTestId, "g", kEffectSizeGId,
         [](CEffectSizePanel* panel) {
             TypeInto(panel->Edit(Props::kP1Id), "0.5");
             QAbstractButton* difference = panel->Button(Props::kModeIds[prop::kDifference]);
             QTest::mouseClick(difference, Qt::LeftButton, {}, QPoint(6, difference->height() / 2));
             return panel->Edit(Props::kValueId);
         }},
        {kFisherTestId, "P2", kProportionP2Id, proportion(Props::kP2Id, Props::kP1Id, "0.5")},
        {kFisherTestId, "P1", kProportionP1Id, proportion(Props::kP1Id, Props::kP2Id, "0.6")},
        {kLogisticRegressionTestId, "p0", kPrY1X1H0Id, edit(CEff_Z_LogRegress::kFieldIds[1])},
        {kDependentCorrelationsCommonIndexTestId, "rab", kH0CorrRhoAbId,
         edit(CEff_Z_2DepCorr::kFieldIds[0])},
        // rho, residual SD, sd x; then rho, sd x, sd y.
        {kOneSlopeTestId, "sdx", kStdDevSigmaXId,
         regression(OneSlope::kModeListId, 0, OneSlope::kEditIds[2])},
        {kOneSlopeTestId, "sdy", kStdDevSigmaYId,
         regression(OneSlope::kModeListId, 2, OneSlope::kEditIds[2])},
        // sd x, sd y, rho of each group.
        {kTwoSlopesTestId, "sdx1", kStdDevSigmaX1Id,
         regression(TwoSlopes::kModeListId, 0, TwoSlopes::kEditIds[0][0])},
        {kTwoSlopesTestId, "sdx2", kStdDevSigmaX2Id,
         regression(TwoSlopes::kModeListId, 0, TwoSlopes::kEditIds[1][0])},
        {kTwoSlopesTestId, "ratio", kAllocationRatioId, edit(TwoSlopes::kRatioId)},
        {kTwoInterceptsTestId, "sdx", kStdDevSigmaX1Id,
         regression(Intercepts::kModeListId, 0, Intercepts::kEditIds[0])},
        // var1 over var0 1.
        {kVarianceRatioTestId, "var1", kRatioVar1Var0Id,
         [](CEffectSizePanel* panel) {
             TypeInto(panel->Edit(CEff_Two_Vars::kVar0Id), "1");
             return panel->Edit(CEff_Two_Vars::kVar1Id);
         }},
    };
    const std::vector<FieldRow> rows = ReadFieldRows();
    ASSERT_EQ(rows.size(), 546u);
    size_t checked = 0;
    for (const auto& f : fields) {
        CEffectSizePanel* panel = OpenDrawer(f.test);
        ASSERT_NE(panel, nullptr) << f.test;
        QLineEdit* typed = f.prepare(panel);
        ASSERT_NE(typed, nullptr) << f.test << " " << f.field;
        ASSERT_NE(MainText(f.mainId), "<none>") << f.test << " " << f.field;
        for (const FieldRow& row : rows) {
            if (row.test != f.test || row.field != f.field) continue;
            SCOPED_TRACE(::testing::Message()
                         << "test " << f.test << " " << f.field << " " << row.typed);
            TypeInto(typed, row.typed);
            QTest::mouseClick(panel->Button(CEffectSizePanel::kTransferButtonId), Qt::LeftButton);
            ASSERT_TRUE(dialogs.messages.empty()) << dialogs.messages[0].text.toStdString();
            EXPECT_EQ(MainText(f.mainId), row.main);
            EXPECT_EQ(typed->text().toStdString(), row.typed);
            ++checked;
        }
        panel->Button(CEffectSizePanel::kCloseButtonId)->click();
        ASSERT_EQ(frame->EffectSizeDrawer(), nullptr);
    }
    EXPECT_EQ(checked, rows.size());
}

// Every proportion 0.01-0.99 typed into either field of the binomial test's
// and Fisher's test's panels, and values seven decimals would round away:
// the fields keep what was typed (the value field follows them, not the
// reverse) and the main window holds the typed proportion and the effect
// size to seven significant digits.
TEST_F(TransferAsTyped, EveryTypedProportionArrivesAsTyped) {
    const std::vector<Row> rows = ReadRows();
    ASSERT_EQ(rows.size(), 403u);
    const std::map<int, std::pair<int, int>> mainIds = {
        {kProportionTestId, {kEffectSizeGId, kConstantProportionId}},
        {kFisherTestId, {kProportionP1Id, kProportionP2Id}}};
    for (const Path path : {Path::kKeys, Path::kClicks}) {
        for (const int testId : {kProportionTestId, kFisherTestId}) {
            auto* panel = dynamic_cast<CEffProportionsForm*>(OpenDrawer(testId));
            ASSERT_NE(panel, nullptr);
            QLineEdit* p1 = panel->Edit(CEffProportionsForm::kP1Id);
            QLineEdit* p2 = panel->Edit(CEffProportionsForm::kP2Id);
            const auto [effectId, inputId] = mainIds.at(testId);
            int checked = 0;
            for (const Row& row : rows) {
                if (row.test != testId) continue;
                SCOPED_TRACE(::testing::Message()
                             << "test " << testId << " " << row.field << " " << row.typed
                             << (path == Path::kKeys ? " by keys" : " by clicks"));
                // The other proportion first, then the one under test.
                QLineEdit* typed = row.field == "P1" ? p1 : p2;
                QLineEdit* other = typed == p1 ? p2 : p1;
                TypeInto(other, typed == p1 ? row.p2 : row.p1);
                TypeInto(typed, row.typed);
                Transfer(panel, typed, path);
                ASSERT_TRUE(dialogs.messages.empty()) << dialogs.messages[0].text.toStdString();
                EXPECT_EQ(p1->text().toStdString(), row.p1);
                EXPECT_EQ(p2->text().toStdString(), row.p2);
                EXPECT_EQ(Number(MainText(effectId)), Number(row.effect)) << MainText(effectId);
                EXPECT_EQ(Number(MainText(inputId)), Number(row.input)) << MainText(inputId);
                ++checked;
            }
            EXPECT_GT(checked, 190);
            panel->Button(CEffectSizePanel::kCloseButtonId)->click();
            ASSERT_EQ(frame->EffectSizeDrawer(), nullptr);
        }
    }
}

// The paths users reported: Fisher's P1 0.7 with P2 0.6, Tab, Calculate; the
// binomial test's P2 0.51 against P1 0.5. The fields keep their text, the
// value field shows the odds ratio, and the main window's effect size keeps
// its seven decimals where they lose nothing.
TEST_F(TransferAsTyped, ATypedProportionIsNotDerivedAgainFromTheOddsRatio) {
    auto* panel = dynamic_cast<CEffProportionsForm*>(OpenDrawer(kFisherTestId));
    ASSERT_NE(panel, nullptr);
    QLineEdit* p1 = panel->Edit(CEffProportionsForm::kP1Id);
    TypeInto(panel->Edit(CEffProportionsForm::kP2Id), "0.6");
    TypeInto(p1, "0.7");
    QTest::keyClick(p1, Qt::Key_Tab);
    QTest::mouseClick(panel->Button(CEffectSizePanel::kCalculateButtonId), Qt::LeftButton);
    EXPECT_EQ(p1->text(), "0.7");
    // (1 - 0.6) 0.7 / (0.3 0.6) = 14/9
    EXPECT_EQ(panel->ControlText(CEffProportionsForm::kValueId), "1.555556");
    EXPECT_EQ(panel->ControlText(CEffectSizePanel::kEffectSizeId), "0.7");
    // "Sync values" and a change of mode leave it as typed too.
    QTest::mouseClick(panel->Button(CEffProportionsForm::kSyncId), Qt::LeftButton);
    QTest::mouseClick(panel->Button(CEffProportionsForm::kModeIds[prop::kRatio]), Qt::LeftButton);
    EXPECT_EQ(p1->text(), "0.7");
    EXPECT_EQ(panel->ControlText(CEffProportionsForm::kValueId), "1.166667");  // 7/6
    QTest::mouseClick(panel->Button(CEffectSizePanel::kTransferButtonId), Qt::LeftButton);
    EXPECT_EQ(MainText(kProportionP1Id), "0.7000000");
    // A value typed into the value field still moves P1: ratio 1.1 of 0.6.
    TypeInto(panel->Edit(CEffProportionsForm::kValueId), "1.1");
    QTest::mouseClick(panel->Button(CEffectSizePanel::kCalculateButtonId), Qt::LeftButton);
    EXPECT_EQ(p1->text(), "0.66");
    panel->Button(CEffectSizePanel::kCloseButtonId)->click();

    panel = dynamic_cast<CEffProportionsForm*>(OpenDrawer(kProportionTestId));
    ASSERT_NE(panel, nullptr);
    QLineEdit* p2 = panel->Edit(CEffProportionsForm::kP2Id);
    TypeInto(panel->Edit(CEffProportionsForm::kP1Id), "0.5");
    TypeInto(p2, "0.51");
    QTest::keyClick(p2, Qt::Key_Return);
    EXPECT_EQ(p2->text(), "0.51");
    EXPECT_EQ(panel->ControlText(CEffectSizePanel::kEffectSizeId), "0.01");
    QTest::mouseClick(panel->Button(CEffectSizePanel::kTransferButtonId), Qt::LeftButton);
    EXPECT_EQ(MainText(kEffectSizeGId), "0.0100000");
    EXPECT_TRUE(dialogs.messages.empty());
}

// Values seven decimals would write as 0 or cut short arrive with seven
// significant digits: Fisher's P1 3e-8, ANCOVA's f from an error variance
// of 1e300.
TEST_F(TransferAsTyped, SmallValuesKeepTheirDigits) {
    auto* fisher = dynamic_cast<CEffProportionsForm*>(OpenDrawer(kFisherTestId));
    ASSERT_NE(fisher, nullptr);
    QLineEdit* p1 = fisher->Edit(CEffProportionsForm::kP1Id);
    TypeInto(p1, "3e-8");
    Transfer(fisher, p1, Path::kKeys);
    EXPECT_EQ(MainText(kProportionP1Id), "3e-08");
    fisher->Button(CEffectSizePanel::kCloseButtonId)->click();

    int checked = 0;
    for (const Row& row : ReadRows()) {
        if (row.test != kAncovaTestId) continue;
        SCOPED_TRACE(row.typed);
        for (const Path path : {Path::kKeys, Path::kClicks}) {
            CEffectSizePanel* panel = OpenDrawer(kAncovaTestId);
            ASSERT_NE(dynamic_cast<CEff_F_Anova_Special*>(panel), nullptr);
            QLineEdit* error = panel->Edit(
                CEff_F_Anova_Special::kFieldIds[effectsize::anova_special::kErrorVariance]);
            TypeInto(
                panel->Edit(
                    CEff_F_Anova_Special::kFieldIds[effectsize::anova_special::kEffectVariance]),
                "1");
            TypeInto(error, row.typed);
            Transfer(panel, error, path);
            EXPECT_TRUE(dialogs.messages.empty());
            EXPECT_EQ(Number(MainText(kEffectSizeFId)), Number(row.effect))
                << MainText(kEffectSizeFId);
            panel->Button(CEffectSizePanel::kCloseButtonId)->click();
            ++checked;
        }
    }
    EXPECT_EQ(checked, 4);
}

// A field left empty is refused as empty, not as holding an illegal
// character: ANCOVA's error variance by Enter, the binomial test's P2 when
// it is left.
TEST_F(TransferAsTyped, AnEmptyFieldIsCalledEmpty) {
    CEffectSizePanel* panel = OpenDrawer(kAncovaTestId);
    ASSERT_NE(panel, nullptr);
    QLineEdit* error =
        panel->Edit(CEff_F_Anova_Special::kFieldIds[effectsize::anova_special::kErrorVariance]);
    TypeInto(error, "  ");
    QTest::keyClick(error, Qt::Key_Return);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "Error variance: Input error (empty field)");
    EXPECT_EQ(QApplication::focusWidget(), error);
    panel->Button(CEffectSizePanel::kCloseButtonId)->click();

    dialogs.messages.clear();
    panel = OpenDrawer(kProportionTestId);
    ASSERT_NE(panel, nullptr);
    QLineEdit* p2 = panel->Edit(CEffProportionsForm::kP2Id);
    TypeInto(p2, "");
    QTest::keyClick(p2, Qt::Key_Tab);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "P2: Input error (empty field)");
    // Text that is no number keeps its message.
    TypeInto(p2, "0,5");
    QTest::mouseClick(panel->Button(CEffectSizePanel::kCalculateButtonId), Qt::LeftButton);
    ASSERT_GE(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages.back().text, "P2: Input error (illegal character?)");
}

// The paths users reported on the proportion panels: a proportion that
// differs from the main window's by less than 1e-10 but is a different
// number; a click on the mode already chosen; a subnormal proportion.
TEST_F(TransferAsTyped, ProportionPathsKeepWhatWasTyped) {
    auto* one = dynamic_cast<CEffProportionsForm*>(OpenDrawer(kProportionTestId));
    ASSERT_NE(one, nullptr);
    QLineEdit* p1 = one->Edit(CEffProportionsForm::kP1Id);
    QLineEdit* p2 = one->Edit(CEffProportionsForm::kP2Id);
    QLineEdit* value = one->Edit(CEffProportionsForm::kValueId);
    QAbstractButton* transfer = one->Button(CEffectSizePanel::kTransferButtonId);
    TypeInto(p2, "0.55");
    TypeInto(p1, "1e-9");
    QTest::mouseClick(transfer, Qt::LeftButton);
    EXPECT_EQ(MainText(kConstantProportionId), "1e-09");
    TypeInto(p1, "1.05e-9");
    QTest::mouseClick(transfer, Qt::LeftButton);
    EXPECT_EQ(MainText(kConstantProportionId), "1.05e-09");
    // Equal to what the main window shows, its own text stays.
    TypeInMain(kConstantProportionId, "0.50");
    TypeInto(p1, "0.5");
    QTest::mouseClick(transfer, Qt::LeftButton);
    EXPECT_EQ(MainText(kConstantProportionId), "0.50");

    // An odds ratio typed, then its mode clicked again: it stays as typed,
    // and P2 carries the digits that give it back.
    const struct {
        const char* typed;
        const char* p2;
    } odds[] = {{"0.5", "0.33333333"}, {"0.75", "0.42857143"}, {"0.50", "0.33333333"}};
    for (const auto& c : odds) {
        SCOPED_TRACE(c.typed);
        TypeInto(value, c.typed);
        // On its round button: the control reaches well past its caption.
        QAbstractButton* oddsRatio = one->Button(CEffProportionsForm::kModeIds[prop::kOddsRatio]);
        for (int click = 0; click < 2; ++click)
            QTest::mouseClick(oddsRatio, Qt::LeftButton, {}, QPoint(6, oddsRatio->height() / 2));
        EXPECT_EQ(value->text().toStdString(), c.typed);
        EXPECT_EQ(p2->text().toStdString(), c.p2);
        EXPECT_EQ(p1->text(), "0.5");
    }

    // A subnormal P1 gives the odds ratio no value: refused, nothing
    // arrives. The difference takes it and leaves P2 as typed:
    // g = 0.55 - 1e-310.
    TypeInto(p2, "0.55");
    TypeInto(p1, "1e-310");
    dialogs.messages.clear();
    QTest::mouseClick(transfer, Qt::LeftButton);
    ASSERT_FALSE(dialogs.messages.empty());
    for (const auto& message : dialogs.messages)
        EXPECT_EQ(message.text.toStdString(), prop::kOneProportion.oddsUndefinedMessage);
    EXPECT_EQ(MainText(kConstantProportionId), "0.50");
    QAbstractButton* difference = one->Button(CEffProportionsForm::kModeIds[prop::kDifference]);
    QTest::mouseClick(difference, Qt::LeftButton, {}, QPoint(6, difference->height() / 2));
    dialogs.messages.clear();
    QTest::mouseClick(transfer, Qt::LeftButton);
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(p2->text(), "0.55");
    EXPECT_EQ(MainText(kEffectSizeGId), "0.5500000");
    EXPECT_EQ(MainText(kConstantProportionId), "1e-310");
    one->Button(CEffectSizePanel::kCloseButtonId)->click();

    auto* two = dynamic_cast<CEffProportionsForm*>(OpenDrawer(kFisherTestId));
    ASSERT_NE(two, nullptr);
    // Fisher's base is P2: the same there.
    const std::string p1Before = MainText(kProportionP1Id);
    const std::string p2Before = MainText(kProportionP2Id);
    TypeInto(two->Edit(CEffProportionsForm::kP1Id), "0.6");
    TypeInto(two->Edit(CEffProportionsForm::kP2Id), "1e-310");
    dialogs.messages.clear();
    QTest::mouseClick(two->Button(CEffectSizePanel::kTransferButtonId), Qt::LeftButton);
    ASSERT_FALSE(dialogs.messages.empty());
    for (const auto& message : dialogs.messages)
        EXPECT_EQ(message.text.toStdString(), prop::kTwoProportions.oddsUndefinedMessage);
    EXPECT_EQ(MainText(kProportionP1Id), p1Before);
    EXPECT_EQ(MainText(kProportionP2Id), p2Before);
    difference = two->Button(CEffProportionsForm::kModeIds[prop::kDifference]);
    QTest::mouseClick(difference, Qt::LeftButton, {}, QPoint(6, difference->height() / 2));
    dialogs.messages.clear();
    QTest::mouseClick(two->Button(CEffectSizePanel::kTransferButtonId), Qt::LeftButton);
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(two->Edit(CEffProportionsForm::kP1Id)->text(), "0.6");
    EXPECT_EQ(MainText(kProportionP1Id), "0.6000000");
    EXPECT_EQ(MainText(kProportionP2Id), "1e-310");
    two->Button(CEffectSizePanel::kCloseButtonId)->click();
}

// A proportion typed as 0 or 1 into either field of the binomial test's and
// Fisher's test's panels, in every mode, by keys and by clicks, then after a
// click on its mode again and on each other mode: the fields keep what was
// typed and the main window receives it (a derived proportion of 1 leaves
// the odds ratio undefined; it is kept, not taken from the stand-in 1). A
// base the mode has no value for (0 for the ratio, 0 and 1 for the odds
// ratio) is refused once, by Enter or by the transfer, and nothing arrives
// until the difference, which takes it, is chosen; a mode that refuses it
// later is not chosen, and the transfer goes by the mode kept.
TEST_F(TransferAsTyped, AProportionOf0Or1ArrivesAsTyped) {
    struct Expect {
        const char* p1;
        const char* p2;
    };
    int checked = 0;
    for (const int testId : {kProportionTestId, kFisherTestId}) {
        const bool one = testId == kProportionTestId;
        for (const int typedMode : {prop::kDifference, prop::kRatio, prop::kOddsRatio}) {
            for (const bool typeP1 : {true, false}) {
                for (const char* typedText : {"0", "1"}) {
                    for (const Path path : {Path::kKeys, Path::kClicks}) {
                        auto* panel = dynamic_cast<CEffProportionsForm*>(OpenDrawer(testId));
                        ASSERT_NE(panel, nullptr);
                        QLineEdit* p1 = panel->Edit(CEffProportionsForm::kP1Id);
                        QLineEdit* p2 = panel->Edit(CEffProportionsForm::kP2Id);
                        const auto click = [&](int mode) {
                            QAbstractButton* radio =
                                panel->Button(CEffProportionsForm::kModeIds[mode]);
                            QTest::mouseClick(radio, Qt::LeftButton, {},
                                              QPoint(6, radio->height() / 2));
                        };
                        // Proportions every mode takes: the last case may
                        // have left a base the mode chosen here refuses.
                        TypeInto(p1, "0.5");
                        TypeInto(p2, one ? "0.55" : "0.6");
                        click(typedMode);
                        const Expect expect = typeP1 ? Expect{typedText, one ? "0.55" : "0.6"}
                                                     : Expect{"0.5", typedText};
                        QLineEdit* typed = typeP1 ? p1 : p2;
                        TypeInto(typeP1 ? p2 : p1, typeP1 ? expect.p2 : expect.p1);
                        TypeInto(typed, typedText);
                        const double g = Number(expect.p2) - Number(expect.p1);
                        const auto check = [&](const char* step) {
                            SCOPED_TRACE(::testing::Message()
                                         << "test " << testId << " mode " << typedMode
                                         << (typeP1 ? " P1 " : " P2 ") << typedText
                                         << (path == Path::kKeys ? " by keys, " : " by clicks, ")
                                         << step);
                            EXPECT_EQ(p1->text().toStdString(), expect.p1);
                            EXPECT_EQ(p2->text().toStdString(), expect.p2);
                            if (one) {
                                EXPECT_EQ(Number(MainText(kConstantProportionId)),
                                          Number(expect.p1));
                                // 0.55 - 1 in doubles is not the -0.45 shown.
                                EXPECT_NEAR(Number(MainText(kEffectSizeGId)), g, 1e-15)
                                    << MainText(kEffectSizeGId);
                            } else {
                                EXPECT_EQ(Number(MainText(kProportionP1Id)), Number(expect.p1));
                                EXPECT_EQ(Number(MainText(kProportionP2Id)), Number(expect.p2));
                            }
                            ++checked;
                        };
                        const bool refused =
                            typeP1 == one &&
                            (typedMode == prop::kOddsRatio ||
                             (typedMode == prop::kRatio && std::string(typedText) == "0"));
                        if (refused) {
                            const prop::Roles& roles =
                                one ? prop::kOneProportion : prop::kTwoProportions;
                            const std::vector<std::string> before = {
                                MainText(kConstantProportionId), MainText(kEffectSizeGId),
                                MainText(kProportionP1Id), MainText(kProportionP2Id)};
                            dialogs.messages.clear();
                            if (path == Path::kKeys) {
                                QTest::keyClick(typed, Qt::Key_Return);
                            } else {
                                // The message box, modal, takes the release.
                                QAbstractButton* transfer =
                                    panel->Button(CEffectSizePanel::kTransferButtonId);
                                QTest::mousePress(transfer, Qt::LeftButton);
                                if (dialogs.messages.empty()) {
                                    QTest::mouseRelease(transfer, Qt::LeftButton);
                                } else {
                                    transfer->setDown(false);
                                }
                            }
                            ASSERT_EQ(dialogs.messages.size(), 1u);
                            EXPECT_EQ(dialogs.messages[0].text.toStdString(),
                                      typedMode == prop::kRatio ? roles.ratioUndefinedMessage
                                                                : roles.oddsUndefinedMessage);
                            EXPECT_EQ(QApplication::focusWidget(), typed);
                            EXPECT_EQ(p1->text().toStdString(), expect.p1);
                            EXPECT_EQ(p2->text().toStdString(), expect.p2);
                            EXPECT_EQ((std::vector<std::string>{
                                          MainText(kConstantProportionId), MainText(kEffectSizeGId),
                                          MainText(kProportionP1Id), MainText(kProportionP2Id)}),
                                      before);
                            click(prop::kDifference);
                            dialogs.messages.clear();
                            QTest::mouseClick(panel->Button(CEffectSizePanel::kTransferButtonId),
                                              Qt::LeftButton);
                            EXPECT_TRUE(dialogs.messages.empty());
                            check("refused, then transferred by the difference");
                        } else {
                            // A message on leaving the field (Enter leaves it
                            // too) may say the odds ratio is undefined for a
                            // derived 1; no other message comes.
                            Transfer(panel, typed, path);
                            for (const auto& message : dialogs.messages)
                                EXPECT_TRUE(message.text.contains("not defined"))
                                    << message.text.toStdString();
                            check("transferred");
                        }
                        for (const int mode :
                             {typedMode, (typedMode + 1) % 3, (typedMode + 2) % 3}) {
                            click(mode);
                            dialogs.messages.clear();
                            QTest::mouseClick(panel->Button(CEffectSizePanel::kTransferButtonId),
                                              Qt::LeftButton);
                            EXPECT_TRUE(dialogs.messages.empty());
                            check(mode == typedMode ? "mode clicked again" : "mode switched");
                        }
                        dialogs.messages.clear();
                        panel->Button(CEffectSizePanel::kCloseButtonId)->click();
                        ASSERT_EQ(frame->EffectSizeDrawer(), nullptr);
                    }
                }
            }
        }
    }
    EXPECT_EQ(checked, 2 * 3 * 2 * 2 * 2 * 4);
}

// A value derived from a typed one reaches the main window with the digits
// the typed value needs: Fisher's P2 0.987654321 with a difference of
// 1.23456789e-6 (P1 to seven digits would give a difference of 1.3e-6), an
// odds ratio of 0.99 with P2 0.6; the binomial test's odds ratio of 0.99 with
// P1 0.6. The main window's proportions give the typed value back to its
// seven digits.
TEST_F(TransferAsTyped, ADerivedValueCarriesTheDigitsOfTheTypedOne) {
    const auto sevenDigits = [](double v) {
        char text[32];
        std::snprintf(text, sizeof text, "%.7g", v);
        return std::string(text);
    };
    const auto odds = [](double base, double derived) {
        return (1.0 - base) * derived / ((1.0 - derived) * base);
    };
    const struct {
        int test;
        int mode;
        const char* base;
        const char* value;
    } cases[] = {
        {kFisherTestId, prop::kDifference, "0.987654321", "1.23456789e-6"},
        {kFisherTestId, prop::kOddsRatio, "0.6", "0.99"},
        {kFisherTestId, prop::kRatio, "0.123456789", "1.00000123"},
        {kProportionTestId, prop::kOddsRatio, "0.6", "0.99"},
        {kProportionTestId, prop::kDifference, "0.987654321", "1.23456789e-6"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "test " << c.test << " mode " << c.mode << " base "
                                          << c.base << " value " << c.value);
        auto* panel = dynamic_cast<CEffProportionsForm*>(OpenDrawer(c.test));
        ASSERT_NE(panel, nullptr);
        const bool one = c.test == kProportionTestId;
        QAbstractButton* radio = panel->Button(CEffProportionsForm::kModeIds[c.mode]);
        QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(6, radio->height() / 2));
        TypeInto(panel->Edit(one ? CEffProportionsForm::kP1Id : CEffProportionsForm::kP2Id),
                 c.base);
        QLineEdit* value = panel->Edit(CEffProportionsForm::kValueId);
        TypeInto(value, c.value);
        Transfer(panel, value, Path::kClicks);
        EXPECT_TRUE(dialogs.messages.empty());
        double base = 0.0, derived = 0.0;
        if (one) {
            base = Number(MainText(kConstantProportionId));
            derived = base + Number(MainText(kEffectSizeGId));
        } else {
            base = Number(MainText(kProportionP2Id));
            derived = Number(MainText(kProportionP1Id));
        }
        EXPECT_EQ(base, Number(c.base)) << MainText(kConstantProportionId);
        const double shown = c.mode == prop::kDifference ? derived - base
                             : c.mode == prop::kRatio    ? derived / base
                                                         : odds(base, derived);
        EXPECT_EQ(sevenDigits(shown), sevenDigits(Number(c.value)));
        // A difference typed for the binomial test is g itself: as typed.
        if (one && c.mode == prop::kDifference) {
            EXPECT_EQ(MainText(kEffectSizeGId), "1.23456789e-06");
        }
        panel->Button(CEffectSizePanel::kCloseButtonId)->click();
        dialogs.messages.clear();
    }
}

// The regression slope's SD of x typed as 1.5e-7 arrives as typed, and the
// main window's A priori answers as for 1.5: the slope scales with 1/sd x,
// so the power is the same.
TEST_F(TransferAsTyped, ATinySdGivesTheSampleSizeOfItsScale) {
    std::vector<std::string> sampleSizes;
    for (const char* sdX : {"1.5", "1.5e-7"}) {
        CEffectSizePanel* panel = OpenDrawer(kOneSlopeTestId);
        ASSERT_NE(panel, nullptr);
        QLineEdit* edit = panel->Edit(CEff_T_LinRegress::kEditIds[2]);  // rho, residual, sd x
        TypeInto(edit, sdX);
        Transfer(panel, edit, Path::kClicks);
        panel->Button(CEffectSizePanel::kCloseButtonId)->click();
        EXPECT_EQ(Number(MainText(kStdDevSigmaXId)), Number(sdX)) << MainText(kStdDevSigmaXId);
        frame->OnCalculate();
        Property* n = frame->Outputs().Find(ParameterNames[kTotalSampleSizeId]);
        ASSERT_NE(n, nullptr);
        sampleSizes.push_back(n->text);
    }
    EXPECT_EQ(sampleSizes[0], "34");
    EXPECT_EQ(sampleSizes[1], sampleSizes[0]);
    EXPECT_TRUE(dialogs.messages.empty());
}

// A field the drawer refuses is named as the main window names its rows:
// the label as the panel shows it, a colon, the message.
TEST_F(TransferAsTyped, ARefusedFieldIsNamed) {
    ASSERT_NE(OpenDrawer(kRepeatedBetweenTestId), nullptr);
    auto* selector = dynamic_cast<CEff_SelectRMMOmniSpecial*>(frame->EffectSizeDrawer()->Panel(0));
    ASSERT_NE(selector, nullptr);
    auto* omni = dynamic_cast<CEff_F_RMM_Omni*>(frame->EffectSizeDrawer()->Panel(1));
    ASSERT_NE(omni, nullptr);
    TypeInto(omni->Edit(CEff_F_RMM_Omni::kSigmaId), "1,5");
    QTest::mouseClick(omni->Button(CEffectSizePanel::kCalculateButtonId), Qt::LeftButton);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text,
              QString::fromUtf8("SD \u03c3 within each group: Input error (illegal character?)"));
    EXPECT_EQ(dialogs.messages[0].caption, "Quorix");
    TypeInto(omni->Edit(CEff_F_RMM_Omni::kSigmaId), "1.5");

    QComboBox* list = selector->List(CRmSelectorPanel::kMethodListId);
    list->setCurrentIndex(1);
    emit list->activated(1);
    auto* special = dynamic_cast<CEff_F_RM_Special*>(frame->EffectSizeDrawer()->Panel(1));
    ASSERT_NE(special, nullptr);
    QTest::mouseClick(special->Button(CEff_F_RM_Special::kFromVariancesRadioId), Qt::LeftButton);
    dialogs.messages.clear();
    TypeInto(special->Edit(CEff_F_RM_Special::kErrorVarianceId), "");
    QTest::mouseClick(special->Button(CEffectSizePanel::kCalculateButtonId), Qt::LeftButton);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "Variance within group: Input error (empty field)");
}

// Every count field of every drawer, and the fields without a label of
// their own: a count is an integer within its bound, taken as typed; any
// other text is refused with a message that opens with the field's label
// and, for a number, states the bound the field applies. The refused text
// stays in its field, the main window keeps every input (the transfer is
// refused), and the drawer opened again on the text names the field too.
TEST_F(TransferAsTyped, EveryCountFieldIsNamed) {
    constexpr long kLargestTotal = 2147483646;  // the tests' largest total sample size
    constexpr long kPerGroups = -1;             // the total over the shown groups
    constexpr long kAbovePredictors = -2;       // two above the typed predictors
    constexpr long kAboveGroups = -3;           // one above the typed groups
    // The options that show a test's count fields: the effect-size
    // specification of the repeated-measures ANOVA, and the multivariate
    // tests' mean/covariance panel in place of the ANOVA's.
    using SetUp = void (*)(PowerAnalysis*);
    const SetUp specificationOne = [](PowerAnalysis* test) {
        static_cast<PowerFRepMBetween*>(test)->effectSizeSpecification = 1;
    };
    const SetUp specificationTwo = [](PowerAnalysis* test) {
        static_cast<PowerFRepMBetween*>(test)->effectSizeSpecification = 2;
    };
    const SetUp meansAndCovariances = [](PowerAnalysis* test) {
        static_cast<PowerFRepMMultiBetween*>(test)->useMeanCorrelation = false;
    };
    const struct {
        int test;
        int field;
        const char* name;
        long low, high;  // high < low: not a count, named only
        int button;      // clicked after the typing; the transfer where 0
        int radio;       // the mode chosen first, where not 0
        const char* good;
        SetUp setUp = nullptr;
        int method = -1;  // the procedure chosen in the selector, where not -1
    } fields[] = {
        {kAnovaGlobalTestId, 1066, "Number of groups", 2, 50, 0, 0, "3"},
        {kAnovaGlobalTestId, 1011, "Equal n", 1, kPerGroups, 1079, 0, "3"},
        {kManovaRepeatedBetweenTestId, 1066, "Number of groups", 2, 50, 0, 0, "3"},
        {kManovaRepeatedBetweenTestId, 1011, "Equal n", 1, kPerGroups, 1079, 0, "3"},
        {kRepeatedBetweenTestId, 1066, "Number of groups", 2, 50, 0, 0, "3"},
        {kRepeatedBetweenTestId, 1011, "Equal n", 1, kPerGroups, 1079, 0, "3"},
        {kHotellingOneGroupTestId, 1103, "Number of response variables", 1, 50, 0, 0, "2"},
        {kHotellingTwoGroupsTestId, 1103, "Number of response variables", 1, 50, 0, 0, "2"},
        {kManovaGlobalTestId, 1066, "Number of groups", 2, 100000000, 0, 0, "3"},
        {kManovaGlobalTestId, 1131, "Response variables", 1, 100000000, 0, 0, "3"},
        {kManovaSpecialTestId, 1131, "Response variables", 1, 100000000, 0, 0, "3"},
        {kManovaSpecialTestId, 1133, "Number of predictors", 2, 100000000, 0, 0, "3"},
        {kRegressionR2TestId, 1020, "Number of predictors", 1, 500, 0, 1212, "3"},
        {kRegressionRandomTestId, 1020, "Number of predictors", 1, kLargestTotal - 2, 0, 1213, "3"},
        {kRegressionRandomTestId, 1022, "Total sample size", kAbovePredictors, kLargestTotal, 0,
         1213, "100"},
        {kRegressionRandomTestId, 1206, "Number of predictors", 1, 500, 0, 1212, "3"},
        {kRepeatedBetweenTestId, 1083, "Number of measurements", 2, 200, 0, 0, "3",
         specificationOne},
        {kRepeatedWithinTestId, 1022, "Number of measurements", 2, 200, 0, 0, "3",
         specificationOne},
        {kRepeatedInteractionTestId, 1019, "Number of measurements", 2, 200, 0, 0, "3",
         specificationTwo},
        {kRepeatedInteractionTestId, 1022, "Number of groups", 1, 200, 0, 0, "2", specificationTwo},
        {kRepeatedInteractionTestId, 1020, "Total sample size", kAboveGroups, 100000000, 0, 0,
         "100", specificationTwo},
        // The within effect needs two measurements; one group will do.
        {kManovaRepeatedWithinTestId, 1103, "Number of measurements", 2, 50, 0, 0, "3",
         meansAndCovariances},
        {kManovaRepeatedWithinTestId, 1066, "Number of groups", 1, 50, 0, 0, "2",
         meansAndCovariances},
        {kManovaRepeatedInteractionTestId, 1066, "Number of groups", 2, 100000000, 0, 0, "2",
         meansAndCovariances, 1},
        {kManovaRepeatedInteractionTestId, 1128, "Number of measurements", 2, 100000000, 0, 0, "3",
         meansAndCovariances, 1},
        {kGoodnessOfFitTestId, 1066, "Number of cells", 2, 50, 0, 0, "3"},
        {kGoodnessOfFitTestId, 1148, "Equal p(H0)", 1, 0, 1147, 0, "0.5"},
        {kGoodnessOfFitTestId, 1149, "Equal p(H1)", 1, 0, 1011, 0, "0.5"},
    };
    const auto findEdit = [this](int id) -> std::pair<CEffectSizePanel*, QLineEdit*> {
        CDrawerWnd* drawer = frame->EffectSizeDrawer();
        for (int index = 0; drawer && index < drawer->PanelCount(); ++index) {
            auto* panel = dynamic_cast<CEffectSizePanel*>(drawer->Panel(index));
            QLineEdit* edit = panel ? panel->Edit(id) : nullptr;
            if (edit && edit->isVisible()) return {panel, edit};
        }
        return {nullptr, nullptr};
    };
    const auto mainInputs = [this] {
        std::vector<std::string> texts;
        for (const Property* input : *frame->ShownInputs()) texts.push_back(input->text);
        return texts;
    };
    int refusals = 0;
    for (const auto& f : fields) {
        for (const char* typed :
             {"2.5", "4.4", "99999999999", "1e9", "abc", "1,5", "1e999", "", "0", "-3", "1"}) {
            SCOPED_TRACE(::testing::Message()
                         << "test " << f.test << " " << f.name << " \"" << typed << "\"");
            if (f.setUp) {
                ASSERT_TRUE(frame->SelectTest(f.test));
                f.setUp(frame->CurrentTest());
            }
            ASSERT_NE(OpenDrawer(f.test), nullptr);
            if (f.method >= 0) {
                QComboBox* list = Panel()->List(CRmSelectorPanel::kMethodListId);
                ASSERT_NE(list, nullptr);
                list->setCurrentIndex(f.method);
                emit list->activated(f.method);
            }
            if (f.radio) {
                QAbstractButton* radio = Panel() ? Panel()->Button(f.radio) : nullptr;
                ASSERT_NE(radio, nullptr);
                QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(6, radio->height() / 2));
            }
            auto [panel, edit] = findEdit(f.field);
            ASSERT_NE(edit, nullptr);
            long low = f.low, high = f.high;
            if (low == kAbovePredictors)
                low = std::atol(findEdit(1020).second->text().toStdString().c_str()) + 2;
            if (low == kAboveGroups)
                low = std::atol(findEdit(1022).second->text().toStdString().c_str()) + 1;
            if (high == kPerGroups) {
                const long groups = std::atol(findEdit(1066).second->text().toStdString().c_str());
                // One group's size is at most 1e8 where the table holds it so.
                high = 2147483647L / groups;
                if (f.test == kRepeatedBetweenTestId) high = std::min(high, 100000000L);
            }
            const std::vector<std::string> before = mainInputs();
            dialogs.messages.clear();
            TypeInto(edit, typed);
            QTest::mouseClick(
                panel->Button(f.button ? f.button : CEffectSizePanel::kTransferButtonId),
                Qt::LeftButton);
            const double value = std::strtod(typed, nullptr);
            char* end = nullptr;
            std::strtod(typed, &end);
            const bool number = *typed != '\0' && *end == '\0' && std::isfinite(value);
            const bool count = f.low <= f.high;
            const bool taken =
                count && number && value == std::trunc(value) && low <= value && value <= high;
            const QString named = QString::fromUtf8(f.name) + ": ";
            if (taken) {
                for (const auto& message : dialogs.messages)
                    EXPECT_FALSE(message.text.startsWith(named)) << message.text.toStdString();
            } else if (count) {
                ASSERT_FALSE(dialogs.messages.empty());
                EXPECT_EQ(edit->text().toStdString(), typed);
                if (!f.button) EXPECT_EQ(mainInputs(), before);
                if (number) {
                    EXPECT_EQ(dialogs.messages[0].text.toStdString(),
                              std::string(f.name) + ": Please enter an integer between " +
                                  std::to_string(low) + " and " + std::to_string(high) + ".");
                }
                ++refusals;
            }
            // A count taken may leave another field to refuse (611's total
            // below 1e9 + 2 predictors); every other message is this field's.
            for (const auto& message : dialogs.messages) {
                if (!taken)
                    EXPECT_TRUE(message.text.startsWith(named)) << message.text.toStdString();
            }
            // Opened again on the text left in the field: this field's
            // message, or what the transfer said of another field, again.
            std::vector<QString> said;
            for (const auto& message : dialogs.messages) said.push_back(message.text);
            dialogs.messages.clear();
            panel->Button(CEffectSizePanel::kCloseButtonId)->click();
            ASSERT_NE(OpenDrawer(f.test), nullptr);
            for (const auto& message : dialogs.messages)
                EXPECT_TRUE(message.text.startsWith(named) ||
                            std::find(said.begin(), said.end(), message.text) != said.end())
                    << message.text.toStdString();
            dialogs.messages.clear();
            panel = findEdit(f.field).first;
            ASSERT_NE(panel, nullptr);
            TypeInto(findEdit(f.field).second, f.good);
            panel->Button(CEffectSizePanel::kCloseButtonId)->click();
            dialogs.messages.clear();
        }
    }
    EXPECT_GT(refusals, 120);
}

}  // namespace
