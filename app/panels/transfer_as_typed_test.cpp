// Values typed into the effect-size drawer arrive in the main window as the
// user typed them, reached as a user does: "Determine =>", keys into the
// panel's fields, then Enter and "Calculate and transfer to main window" by
// keys, or clicks on "Calculate" and on the transfer button. Expected values
// from exact decimal arithmetic (verification/drawer_transfer).

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/ids.h"
#include "app/panels/anova_forms.h"
#include "app/panels/panel_test_support.h"
#include "app/panels/proportions_form.h"
#include "platform/widget_test_main.h"

namespace {

namespace prop = effectsize::proportions;

struct Row {
    int test = 0;
    std::string field, typed, p1, p2, effect, input;
};

std::vector<Row> ReadRows() {
    std::ifstream in(QUORIX_SOURCE_DIR "/verification/drawer_transfer/typed_values.csv");
    std::vector<Row> rows;
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        std::vector<std::string> cells;
        std::istringstream fields(line);
        for (std::string cell; std::getline(fields, cell, ',');) cells.push_back(cell);
        cells.resize(7);
        rows.push_back({std::atoi(cells[0].c_str()), cells[1], cells[2], cells[3], cells[4],
                        cells[5], cells[6]});
    }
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
    EXPECT_EQ(dialogs.messages[0].text, "Input error (empty field)");
    EXPECT_EQ(QApplication::focusWidget(), error);
    panel->Button(CEffectSizePanel::kCloseButtonId)->click();

    dialogs.messages.clear();
    panel = OpenDrawer(kProportionTestId);
    ASSERT_NE(panel, nullptr);
    QLineEdit* p2 = panel->Edit(CEffProportionsForm::kP2Id);
    TypeInto(p2, "");
    QTest::keyClick(p2, Qt::Key_Tab);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "Input error (empty field)");
    // Text that is no number keeps its message.
    TypeInto(p2, "0,5");
    QTest::mouseClick(panel->Button(CEffectSizePanel::kCalculateButtonId), Qt::LeftButton);
    ASSERT_GE(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages.back().text, "Input error (illegal character?)");
}

}  // namespace
