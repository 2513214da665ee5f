#include "app/explorer/glmm_explorer.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "app/explorer/glmm_in_contrast.h"
#include "app/explorer/glmm_in_design.h"
#include "app/explorer/glmm_in_general.h"
#include "app/explorer/glmm_in_means.h"
#include "app/explorer/glmm_in_sigma.h"
#include "app/explorer/glmm_results.h"
#include "app/frame/main_frame.h"
#include "app/frame/quorix_app.h"
#include "app/matrix/grid_input_test_support.h"
#include "app/widgets/html_edit.h"
#include "app/widgets/spin_buttons.h"
#include "distributions/distribution.h"
#include "glm/bench/explorer_bench_design.h"
#include "glm/explorer_model.h"
#include "glm/model/power_glmm.h"
#include "glm/model_file.h"
#include "numerics/vector_state_test_support.h"
#include "numerics/worker_thread.h"
#include "platform/scripted_dialogs.h"
#include "platform/widget_test_main.h"
#include "ui/grid/grid_cell_types.h"
#include "ui/grid/in_place_edit.h"

// Readable failure messages for grid texts.
void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace {

// The tabs over a model of 5 cells, 3 predictors and 4 responses, shown and
// active so that typing reaches the grids.
class ExplorerTabs : public ::testing::Test {
  protected:
    void SetUp() override {
        model.SetDimensions(5, 3, 4);
        window = std::make_unique<CGLMMExplorer>();
        window->SetModel(&model);
        ASSERT_TRUE(window->OnInitDialog());
        window->show();
        QApplication::setActiveWindow(window.get());
        ClickTab(CGLMMExplorer::kDesign);
    }
    void TearDown() override {
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void ClickTab(int index) {
        QTabBar* tabs = window->Tabs();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
        ASSERT_EQ(tabs->currentIndex(), index);
    }
    CGridCtrl* Grid() const {
        return dynamic_cast<CGLMMTabForm&>(*window->CurrentForm()).View()->Grid();
    }
    QString Text(int r, int c) const { return Grid()->GetItemText(r, c); }

    // Types `text` into cell (r, c) of the current grid and presses Enter.
    void TypeIntoCell(int r, int c, const QString& text) {
        grid_input_test::TypeIntoCell(Grid(), r, c, text);
    }
    // Replaces the text of a count field as a user does.
    static void TypeInto(QLineEdit* edit, const QString& text) {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    void Choose(QComboBox* box, int index) {
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
    QStringList Column(int c) const {
        QStringList texts;
        for (int r = 0; r < Grid()->GetRowCount(); ++r) texts << Text(r, c);
        return texts;
    }
    QStringList Row(int r) const {
        QStringList texts;
        for (int c = 0; c < Grid()->GetColumnCount(); ++c) texts << Text(r, c);
        return texts;
    }

    PowerGLMM model;
    std::unique_ptr<CGLMMExplorer> window;
};

}  // namespace

TEST_F(ExplorerTabs, TabsOpenWithTheModelsShapes) {
    EXPECT_EQ(Row(0), (QStringList{"cell\\pred", "pred 1", "pred 2", "pred 3", "ssize weight"}));
    EXPECT_EQ(Row(5), (QStringList{"cell 5", "0", "0", "0", "1"}));
    EXPECT_FALSE(Grid()->IsCellEditable(0, 0));
    EXPECT_FALSE(Grid()->IsCellEditable(0, 4));
    EXPECT_TRUE(Grid()->IsCellEditable(0, 2));  // predictor names are typed

    ClickTab(CGLMMExplorer::kMeans);
    EXPECT_EQ(Row(0), (QStringList{"pred\\var", "Y 1", "Y 2", "Y 3", "Y 4"}));
    EXPECT_EQ(Column(0), (QStringList{"pred\\var", "pred 1", "pred 2", "pred 3"}));
    EXPECT_EQ(Text(3, 4), "0");

    ClickTab(CGLMMExplorer::kSigma);
    EXPECT_EQ(Row(0), (QStringList{"Covariance", "Y 1", "Y 2", "Y 3", "Y 4"}));
    EXPECT_EQ(Row(2), (QStringList{"Y 2", "0", "1", "0", "0"}));
    for (int r = 1; r < 5; ++r)
        for (int c = 1; c < 5; ++c)
            EXPECT_EQ(Grid()->IsCellEditable(r, c), r >= c) << r << "," << c;

    ClickTab(CGLMMExplorer::kVarContrast);
    // The coefficient columns carry the means grid's response names.
    EXPECT_EQ(Row(0),
              (QStringList{"line", "label", "use", "normalize", "Y 1", "Y 2", "Y 3", "Y 4"}));
    EXPECT_EQ(Text(1, 1), "Contrast 1");
    EXPECT_NE(dynamic_cast<CGridCellCheck*>(Grid()->GetCell(1, 2)), nullptr);
    EXPECT_NE(dynamic_cast<CGridCellCombo*>(Grid()->GetCell(2, 3)), nullptr);
    EXPECT_EQ(Text(3, 3), " ");
}

TEST_F(ExplorerTabs, DesignCountsReshapeAndRestore) {
    CGLMM_In_Design* form = window->DesignForm();
    QLineEdit* predictors = form->Edit(CGLMM_In_Design::kPredictorsEdit);
    TypeInto(predictors, "4");
    EXPECT_EQ(model.predictors, 4);
    EXPECT_EQ(Row(0),
              (QStringList{"cell\\pred", "pred 1", "pred 2", "pred 3", "pred 4", "ssize weight"}));
    EXPECT_EQ(Text(2, 4), "0");
    TypeIntoCell(2, 4, "=1/2");
    TypeIntoCell(3, 5, "2");
    TypeInto(predictors, "3");
    EXPECT_EQ(Grid()->GetColumnCount(), 5);
    EXPECT_EQ(Text(3, 4), "2");  // the weights stay last
    TypeInto(predictors, "");    // a count being typed leaves the grid alone
    EXPECT_EQ(Grid()->GetColumnCount(), 5);
    TypeInto(predictors, "4");
    EXPECT_EQ(Text(2, 4), "=1/2");

    QTest::mouseClick(form->CellsSpin()->UpButton(), Qt::LeftButton);
    EXPECT_EQ(form->ControlText(CGLMM_In_Design::kCellsEdit), "6");
    EXPECT_EQ(model.cells, 6);
    EXPECT_EQ(Row(6), (QStringList{"cell 6", "0", "0", "0", "0", "1"}));

    // What code writes into the fields is no user's change.
    form->SetControlText(CGLMM_In_Design::kCellsEdit, "2");
    EXPECT_EQ(Grid()->GetRowCount(), 7);

    LabeledMatrix x, w;
    form->DesignView()->GetDesignMatrix(x);
    form->DesignView()->GetCellWeights(w);
    ASSERT_EQ(x.values.rows(), 6);
    ASSERT_EQ(x.values.cols(), 4);
    EXPECT_EQ(x.values(1, 3), 0.5);
    EXPECT_EQ(w.values(2, 0), 2.0);
    EXPECT_EQ(w.values(5, 0), 1.0);
}

TEST_F(ExplorerTabs, MeansFollowTheDesignAndTheirResponseCount) {
    TypeInto(window->DesignForm()->Edit(CGLMM_In_Design::kPredictorsEdit), "4");
    TypeIntoCell(0, 4, "age");
    ClickTab(CGLMMExplorer::kMeans);
    EXPECT_EQ(Column(0), (QStringList{"pred\\var", "pred 1", "pred 2", "pred 3", "age"}));
    EXPECT_EQ(Row(4), (QStringList{"age", "0", "0", "0", "0"}));

    QLineEdit* responses = window->MeansForm()->Edit(CGLMM_In_Means::kResponsesEdit);
    TypeIntoCell(2, 4, "1.5");
    TypeInto(responses, "6");
    EXPECT_EQ(model.responses, 6);
    EXPECT_EQ(Row(0).mid(5), (QStringList{"Y 5", "Y 6"}));
    EXPECT_EQ(Text(4, 6), "0");
    TypeInto(responses, "2");
    EXPECT_EQ(Grid()->GetColumnCount(), 3);
    TypeInto(responses, "4");
    EXPECT_EQ(Text(2, 4), "1.5");

    LabeledMatrix b;
    window->MeansForm()->MeansView()->GetMeans(b);
    ASSERT_EQ(b.values.rows(), 4);
    ASSERT_EQ(b.values.cols(), 4);
    EXPECT_EQ(b.values(1, 3), 1.5);
}

TEST_F(ExplorerTabs, CovarianceMirrorsConvertsAndRefusesWithoutLoss) {
    ClickTab(CGLMMExplorer::kSigma);
    TypeIntoCell(3, 1, "0.3");
    EXPECT_EQ(Text(1, 3), "0.3");
    Grid()->SetItemText(4, 2, "0.7");  // a fill by code is not mirrored
    EXPECT_EQ(Text(2, 4), "0");

    TypeIntoCell(1, 1, "4");
    TypeIntoCell(2, 2, "9");
    TypeIntoCell(2, 1, "3");
    Grid()->SetItemText(4, 2, "0");
    QComboBox* mode = window->SigmaForm()->List(CGLMM_In_Sigma::kModeList);
    Choose(mode, 1);
    EXPECT_EQ(Row(1).mid(0, 3), (QStringList{"Y 1", "2", "0.5"}));
    EXPECT_EQ(Row(2).mid(0, 3), (QStringList{"Y 2", "0.5", "3"}));
    EXPECT_EQ(Text(0, 0), "SD and corr");

    // The model always receives covariances.
    LabeledMatrix sigma;
    EXPECT_FALSE(window->SigmaForm()->GetSigma(sigma));
    EXPECT_EQ(sigma.values(1, 0), 3.0);
    EXPECT_EQ(sigma.values(1, 1), 9.0);

    Choose(mode, 0);
    EXPECT_EQ(Row(1).mid(0, 3), (QStringList{"Y 1", "4", "3"}));
    EXPECT_EQ(Text(2, 2), "9");
    EXPECT_EQ(Text(0, 0), "Covariance");
    mode->setCurrentIndex(1);  // a choice made by code converts nothing
    EXPECT_EQ(Text(1, 1), "4");
    mode->setCurrentIndex(0);

    // A covariance too large for its variances: reported, nothing changes.
    TypeIntoCell(2, 1, "7");
    QStringList before;
    for (int r = 0; r < 5; ++r) before << Row(r);
    platform::ScriptedDialogs dialogs;
    Choose(mode, 1);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(dialogs.messages[0].text.contains("outside [-1, 1]"));
    EXPECT_EQ(mode->currentIndex(), 0);
    QStringList after;
    for (int r = 0; r < 5; ++r) after << Row(r);
    EXPECT_EQ(after, before);
}

TEST_F(ExplorerTabs, CovarianceFollowsTheMeansResponses) {
    ClickTab(CGLMMExplorer::kSigma);
    TypeIntoCell(4, 3, "0.2");
    ClickTab(CGLMMExplorer::kMeans);
    TypeIntoCell(0, 2, "weight");
    TypeInto(window->MeansForm()->Edit(CGLMM_In_Means::kResponsesEdit), "6");
    ClickTab(CGLMMExplorer::kSigma);
    EXPECT_EQ(Row(0), (QStringList{"Covariance", "Y 1", "weight", "Y 3", "Y 4", "Y 5", "Y 6"}));
    EXPECT_EQ(Row(6), (QStringList{"Y 6", "0", "0", "0", "0", "0", "1"}));
    EXPECT_EQ(Text(3, 4), "0.2");
    ClickTab(CGLMMExplorer::kMeans);
    TypeInto(window->MeansForm()->Edit(CGLMM_In_Means::kResponsesEdit), "3");
    ClickTab(CGLMMExplorer::kSigma);
    EXPECT_EQ(Grid()->GetRowCount(), 4);
    ClickTab(CGLMMExplorer::kMeans);
    TypeInto(window->MeansForm()->Edit(CGLMM_In_Means::kResponsesEdit), "4");
    ClickTab(CGLMMExplorer::kSigma);
    EXPECT_EQ(Text(4, 3), "0.2");
}

TEST_F(ExplorerTabs, ContrastButtonsChecksAndLabels) {
    ClickTab(CGLMMExplorer::kVarContrast);
    CGLMM_In_AMat* form = window->VarContrastForm();
    auto* add = static_cast<QPushButton*>(form->Button(CGLMM_In_ContrastForm::kAddContrastButton));
    auto* reorder = static_cast<QPushButton*>(form->Button(CGLMM_In_ContrastForm::kReorderButton));
    QTest::mouseClick(add, Qt::LeftButton);
    QTest::mouseClick(add, Qt::LeftButton);
    EXPECT_EQ(Column(1).mid(1, 6),
              (QStringList{"Contrast 1", "", "", "contrast 2", "", "contrast 3"}));

    // Clearing the first contrast's "use" box leaves it out of the list.
    Grid()->grab();  // the box's place is known once it is drawn
    auto* check = dynamic_cast<CGridCellCheck*>(Grid()->GetCell(1, 2));
    ASSERT_NE(check, nullptr);
    const QPoint box = check->CheckBoxRect().center();
    Grid()->OnLButtonDown(box, Qt::NoModifier);
    Grid()->OnLButtonUp(box);
    EXPECT_FALSE(check->GetCheck());
    PowerContrastList list;
    form->ContrastView()->BuildContrastList(list, Matrix());
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->matrix.name, L"contrast 2");
    EXPECT_EQ(list[0]->number, 1);

    // A label typed on an empty row makes a contrast of zeros there.
    TypeIntoCell(8, 1, "new");
    EXPECT_EQ(Row(8).mid(4), (QStringList{"0", "0", "0", "0"}));
    EXPECT_NE(dynamic_cast<CGridCellCheck*>(Grid()->GetCell(8, 2)), nullptr);
    EXPECT_NE(dynamic_cast<CGridCellCombo*>(Grid()->GetCell(8, 3)), nullptr);

    // A choice in the normalize column ends like an edit of its cell.
    TypeIntoCell(4, 4, "1");
    TypeIntoCell(4, 5, "-1");
    TypeIntoCell(4, 6, "-1");
    Grid()->ModifyItemText(4, 3, "to one");
    QTest::mouseClick(reorder, Qt::LeftButton);
    EXPECT_EQ(Column(1).mid(1, 7),
              (QStringList{"Contrast 1", " ", " ", "contrast 2", " ", "contrast 3", " "}));
    EXPECT_EQ(Text(8, 1), "new");
    EXPECT_EQ(Text(4, 3), "to one");
    QStringList first;
    for (int r = 0; r < Grid()->GetRowCount(); ++r) first << Row(r);
    QTest::mouseClick(reorder, Qt::LeftButton);
    QStringList second;
    for (int r = 0; r < Grid()->GetRowCount(); ++r) second << Row(r);
    EXPECT_EQ(second, first);

    form->ContrastView()->BuildContrastList(list, Matrix());
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0]->matrix.name, L"contrast 2");
    EXPECT_NEAR(list[0]->matrix.values(0, 0), 2.0 / std::sqrt(6.0), 1e-15);
    EXPECT_FALSE(dynamic_cast<CGridCellCheck*>(Grid()->GetCell(1, 2))->GetCheck());
}

TEST_F(ExplorerTabs, PredictorContrastsFollowTheDesign) {
    TypeInto(window->DesignForm()->Edit(CGLMM_In_Design::kPredictorsEdit), "5");
    ClickTab(CGLMMExplorer::kPredContrast);
    EXPECT_EQ(Row(0).mid(4), (QStringList{"pred 1", "pred 2", "pred 3", "pred 4", "pred 5"}));
    LabeledMatrix saved;
    window->PredContrastForm()->ContrastView()->GridToMatrix(saved);
    EXPECT_EQ(saved.cells(1, 2), L"1");
    EXPECT_EQ(saved.cells(1, 3), L"0");
}

namespace {

// A two-group, one-response model as a model file: cells "g1" and "g2" with
// their own predictor, means 0.6 and 0, variance 1, the contrast of the two
// predictors (its label holds markup that must show as typed) and the one
// response.
ModelFileGrids TwoGroupModel() {
    auto table = [](std::vector<std::vector<std::wstring>> rows) {
        TextArray t(static_cast<int>(rows.size()), static_cast<int>(rows[0].size()));
        for (int r = 0; r < t.rows(); ++r)
            for (int c = 0; c < t.cols(); ++c) t(r, c) = rows[r][c];
        return t;
    };
    ModelFileGrids g;
    g.design = table({{L"cell\\pred", L"pred 1", L"pred 2", L"ssize weight"},
                      {L"g1", L"1", L"0", L"1"},
                      {L"g2", L"0", L"1", L"1"}});
    g.means = table({{L"pred\\var", L"Y 1"}, {L"pred 1", L"=0.3*2"}, {L"pred 2", L"0"}});
    g.sigma = table({{L"SD and corr", L"Y 1"}, {L"Y 1", L"1"}});
    g.predContrasts = table({{L"line", L"label", L"use", L"normalize", L"pred 1", L"pred 2"},
                             {L"1", L"<b>diff</b>", L"1", L"0", L"1", L"-1"}});
    g.varContrasts =
        table({{L"line", L"label", L"use", L"normalize", L"Y 1"}, {L"1", L"Y", L"1", L"0", L"1"}});
    return g;
}

QByteArray Bytes(const ModelFileGrids& g) {
    const std::string bytes = WriteModelFile(g);
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

class ExplorerDialog : public ExplorerTabs {
  protected:
    QString Shown() const { return window->ResultsForm()->Html()->PlainText(); }
    QString Body() const { return window->ResultsForm()->Html()->Body(); }
    void Calculate() { QTest::mouseClick(window->CalculateButton(), Qt::LeftButton); }
    QString Path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }

    platform::ScriptedDialogs dialogs;
    QTemporaryDir dir;
};

}  // namespace

namespace {

// Opens the explorer through the View menu, as a user does, and runs `use`
// on it while it is shown modally; false when it did not show.
bool OpenFromViewMenu(CQuorixNTApp& app, const std::function<void(CGLMMExplorer*)>& use) {
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* explorer = dynamic_cast<CGLMMExplorer*>(QApplication::activeModalWidget());
        if (explorer) {
            seen = true;
            use(explorer);
        }
        // Never leave a modal loop running in a test.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = dynamic_cast<QDialog*>(w); d && d->isVisible()) d->reject();
    });
    QAction* item = nullptr;
    for (QAction* menu : app.MainFrame()->menuBar()->actions()) {
        if (menu->text() != "&View") continue;
        for (QAction* a : menu->menu()->actions())
            if (a->text() == "General linear &model explorer ...") item = a;
    }
    if (!item || !item->isEnabled()) return false;
    item->trigger();
    return seen;
}

}  // namespace

// Enter in a field commits it and leaves the dialog open; Exit closes it;
// reopened, it shows the model as it was left. Changes never saved are
// offered for saving before the program ends.
TEST(ExplorerCommand, KeepsItsModelWhileTheProgramRuns) {
    platform::ScriptedDialogs dialogs;
    CQuorixNTApp app;
    ASSERT_TRUE(app.InitInstance());
    ASSERT_TRUE(OpenFromViewMenu(app, [](CGLMMExplorer* explorer) {
        for (int id :
             {CGLMMExplorer::kAnova, CGLMMExplorer::kManova, CGLMMExplorer::kRepeatedMeasurements})
            EXPECT_FALSE(explorer->MenuAction(id)->isEnabled()) << id;
        EXPECT_TRUE(explorer->MenuAction(CGLMMExplorer::kExit)->isEnabled());
        QTabBar* tabs = explorer->Tabs();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(CGLMMExplorer::kDesign).center());
        QLineEdit* cells = explorer->DesignForm()->Edit(CGLMM_In_Design::kCellsEdit);
        cells->setFocus();
        cells->selectAll();
        QTest::keyClicks(cells, "3");
        QTest::keyClick(cells, Qt::Key_Return);
        QTest::keyClick(cells, Qt::Key_Enter, Qt::KeypadModifier);
        EXPECT_TRUE(explorer->isVisible());
        EXPECT_EQ(explorer->DesignForm()->DesignView()->Grid()->GetRowCount(), 4);
        explorer->MenuAction(CGLMMExplorer::kExit)->trigger();
        EXPECT_FALSE(explorer->isVisible());
    }));
    CGLMMExplorer* kept = app.MainFrame()->Explorer();
    ASSERT_NE(kept, nullptr);
    ASSERT_TRUE(OpenFromViewMenu(app, [kept](CGLMMExplorer* explorer) {
        EXPECT_EQ(explorer, kept);
        EXPECT_EQ(explorer->CurrentForm(), explorer->DesignForm());
        EXPECT_EQ(explorer->DesignForm()->ControlText(CGLMM_In_Design::kCellsEdit), "3");
        EXPECT_EQ(explorer->DesignForm()->DesignView()->Grid()->GetRowCount(), 4);
        EXPECT_TRUE(explorer->HasUnsavedChanges());
        QTest::mouseClick(explorer->OkButton(), Qt::LeftButton);
    }));
    EXPECT_TRUE(dialogs.messages.empty());

    dialogs.QueueMessageAnswer(platform::MessageAnswer::Cancel);
    EXPECT_FALSE(app.MainFrame()->close());
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text,
              "The model has changes that were not saved.\nSave them first?");
    EXPECT_EQ(dialogs.messages[0].buttons, platform::MessageButtons::YesNoCancel);
    dialogs.QueueMessageAnswer(platform::MessageAnswer::No);
    EXPECT_TRUE(app.MainFrame()->close());
    EXPECT_TRUE(dialogs.fileQuestions.empty());
}

// The frame's command opens the explorer modally over a model of 5 cells, 3
// predictors and 4 responses, with the General tab showing its defaults; OK
// closes it.
TEST(ExplorerCommand, OpensTheExplorerOverTheStandardModel) {
    platform::ScriptedDialogs dialogs;
    CQuorixNTApp app;
    ASSERT_TRUE(app.InitInstance());
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* explorer = dynamic_cast<CGLMMExplorer*>(QApplication::activeModalWidget());
        if (!explorer) {
            // Never leave a modal loop running in a test.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = dynamic_cast<QDialog*>(w); d && d->isVisible()) d->reject();
            return;
        }
        seen = true;
        EXPECT_EQ(explorer->windowTitle(), "General Linear Model Explorer");
        EXPECT_EQ(explorer->parentWidget(), nullptr);
        QStringList tabs;
        for (int i = 0; i < explorer->Tabs()->count(); ++i) tabs << explorer->Tabs()->tabText(i);
        EXPECT_EQ(tabs, (QStringList{"General", "Design X", "Means B", "Cov Sigma",
                                     "Pred. Contrast C", "Var Contrast A", "Results"}));
        CGLMM_In_General* general = explorer->GeneralForm();
        EXPECT_EQ(explorer->CurrentForm(), general);
        EXPECT_TRUE(general->isVisible());
        EXPECT_EQ(general->ControlText(CGLMM_In_General::kAlphaEdit), "0.05");
        EXPECT_EQ(general->ControlText(CGLMM_In_General::kPowerEdit), "0.80");
        EXPECT_EQ(general->ControlText(CGLMM_In_General::kTotalEdit), "24");
        EXPECT_EQ(general->ControlText(CGLMM_In_General::kBScaleEdit), "1.0");
        EXPECT_EQ(general->ControlText(CGLMM_In_General::kAnalysisList), "Post hoc: Calc Power");
        EXPECT_EQ(explorer->DesignForm()->DesignView()->Grid()->GetRowCount(), 6);
        EXPECT_EQ(explorer->DesignForm()->DesignView()->Grid()->GetColumnCount(), 5);
        EXPECT_EQ(explorer->MeansForm()->MeansView()->Grid()->GetColumnCount(), 5);
        EXPECT_TRUE(explorer->ResultsForm()->Html()->Body().isEmpty());
        QTest::mouseClick(explorer->CalculateButton(), Qt::LeftButton);
        EXPECT_TRUE(
            explorer->ResultsForm()->Html()->Body().contains("Test of: Contrast 1 x Contrast 1"));
        // The answer is in front.
        EXPECT_EQ(explorer->Tabs()->currentIndex(), CGLMMExplorer::kResults);
        EXPECT_EQ(explorer->CurrentForm(), explorer->ResultsForm());
        EXPECT_TRUE(explorer->ResultsForm()->isVisible());
        // Its X of zeros is what a new user must fill in, told for its 5
        // cells and 3 predictors, with its B of zeros; no weight is 0.
        const QString shown = explorer->ResultsForm()->Html()->PlainText();
        EXPECT_TRUE(shown.contains("the design X is all zero")) << shown.toStdString();
        EXPECT_TRUE(shown.contains("Enter the design on the tab \"Design X\""));
        EXPECT_TRUE(
            shown.contains("Here 5 cells have 3 predictors; for a mean per cell, set "
                           "\"predictors:\" to 5"));
        EXPECT_FALSE(shown.contains("one predictor per group"));
        EXPECT_TRUE(shown.contains("The means B are all zero as well"));
        EXPECT_FALSE(shown.contains("weight 0"));
        QTest::mouseClick(explorer->OkButton(), Qt::LeftButton);
    });
    // Opened from the View menu, as a user does.
    QAction* item = nullptr;
    for (QAction* menu : app.MainFrame()->menuBar()->actions()) {
        if (menu->text() != "&View") continue;
        for (QAction* a : menu->menu()->actions())
            if (a->text() == "General linear &model explorer ...") item = a;
    }
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    EXPECT_TRUE(seen);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(dialogs.messages.empty());
}

namespace {}  // namespace

// "Add contrast" after lines typed below the last contrast keeps every
// typed text where it was: the new contrast goes after the last line that
// holds any text, one blank line between, and Save writes the typed texts
// with it. Standard model: "Contrast 1" on lines 1-2, lines 3-6 blank,
// columns 4-6 "pred 1" to "pred 3".
TEST(ExplorerCommand, AddContrastKeepsEveryTypedLine) {
    struct Typed {
        int row;
        int col;
        const char* text;
    };
    const struct Case {
        const char* what;
        std::vector<Typed> typed;
        int label;  // the line the new contrast's label goes to
        const char* name = "contrast 2";
    } cases[] = {
        {"on the line the label would take", {{4, 4, "5"}, {4, 6, "-5"}}, 6},
        {"on the line after it", {{5, 5, "2"}}, 7},
        {"on the last line, a formula", {{6, 4, "=1/3"}}, 8},
        {"on two lines apart", {{4, 5, "1"}, {6, 6, "-1"}}, 8},
        {"on the blank line, a third line of Contrast 1", {{3, 4, "1"}, {3, 5, "-1"}}, 5},
        {"a label alone, which gets its zeros and a number", {{4, 1, "mine"}}, 6, "contrast 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::ScriptedDialogs dialogs;
        CQuorixNTApp app;
        ASSERT_TRUE(app.InitInstance());
        QTemporaryDir dir;
        const QString path = dir.filePath("typed.gmm");
        ASSERT_TRUE(OpenFromViewMenu(app, [&](CGLMMExplorer* explorer) {
            QTabBar* tabs = explorer->Tabs();
            QTest::mouseClick(tabs, Qt::LeftButton, {},
                              tabs->tabRect(CGLMMExplorer::kPredContrast).center());
            CGLMM_In_CMat* form = explorer->PredContrastForm();
            CGridCtrl* grid = form->ContrastView()->Grid();
            for (const Typed& t : c.typed)
                grid_input_test::TypeIntoCell(grid, t.row, t.col, t.text);
            QTest::mouseClick(form->Button(CGLMM_In_ContrastForm::kAddContrastButton),
                              Qt::LeftButton);
            dialogs.QueueFileAnswer(path);
            explorer->MenuAction(CGLMMExplorer::kSaveAs)->trigger();
            for (const Typed& t : c.typed)
                EXPECT_EQ(grid->GetItemText(t.row, t.col), QString(t.text))
                    << t.row << "," << t.col;
            ASSERT_GT(grid->GetRowCount(), c.label);
            EXPECT_EQ(grid->GetItemText(c.label, 1), QString(c.name));
            for (int k = 4; k < 7; ++k) {
                EXPECT_EQ(grid->GetItemText(c.label, k), "0") << k;
                EXPECT_EQ(grid->GetItemText(c.label - 1, k).trimmed(), "") << k;
            }
        }));
        EXPECT_TRUE(dialogs.messages.empty());
        const QByteArray bytes = ReadAll(path);
        ModelFileGrids saved;
        if (ReadModelFile(
                std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                saved)) {
            ADD_FAILURE() << "nothing saved";
            continue;
        }
        for (const Typed& t : c.typed)
            EXPECT_EQ(saved.predContrasts(t.row, t.col), QString(t.text).toStdWString())
                << t.row << "," << t.col;
        if (saved.predContrasts.rows() > c.label)
            EXPECT_EQ(saved.predContrasts(c.label, 1), QString(c.name).toStdWString());
        else
            ADD_FAILURE() << "no line " << c.label << " saved";
    }
}

TEST_F(ExplorerDialog, ResizingKeepsTheShownTabFilled) {
    ClickTab(CGLMMExplorer::kResults);
    window->resize(900, 700);
    QCoreApplication::processEvents();
    CGLMM_Results* results = window->ResultsForm();
    EXPECT_EQ(results->size(), results->parentWidget()->size());
    EXPECT_EQ(results->Html()->size(), results->size());
}

// Loaded through the menu, the model file fills every tab; Calculate gives
// the two-sample t test's numbers (d = 0.6, N = 60: two-tailed power
// 0.627504587, one-tailed 0.7528...; verification in glm's report tests),
// each Calculate starting afresh; saved again it gives the same bytes.
TEST_F(ExplorerDialog, LoadCalculateAndSaveAModelFile) {
    const QString path = Path("two groups.gmm");
    const QByteArray original = Bytes(TwoGroupModel());
    ASSERT_TRUE(WriteAll(path, original));
    dialogs.QueueFileAnswer(path);
    window->MenuAction(CGLMMExplorer::kLoad)->trigger();
    ASSERT_EQ(dialogs.fileQuestions.size(), 1u);
    EXPECT_FALSE(dialogs.fileQuestions[0].save);
    EXPECT_EQ(dialogs.fileQuestions[0].request.title, "Choose model");
    ASSERT_TRUE(dialogs.messages.empty()) << dialogs.messages[0].text.toStdString();
    EXPECT_EQ(window->ModelFile(), path);
    EXPECT_EQ(window->windowTitle(), "two groups.gmm - General Linear Model Explorer");
    EXPECT_EQ(window->DesignForm()->ControlText(CGLMM_In_Design::kCellsEdit), "2");
    EXPECT_EQ(window->DesignForm()->ControlText(CGLMM_In_Design::kPredictorsEdit), "2");
    EXPECT_EQ(window->MeansForm()->ControlText(CGLMM_In_Means::kResponsesEdit), "1");
    EXPECT_EQ(window->SigmaForm()->List(CGLMM_In_Sigma::kModeList)->currentIndex(), 1);

    TypeInto(window->GeneralForm()->Edit(CGLMM_In_General::kTotalEdit), "60");
    Calculate();
    Calculate();
    const QString shown = Shown();
    EXPECT_EQ(shown.count("Test of:"), 1);
    EXPECT_TRUE(shown.contains("Test of: <b>diff</b> x Y")) << shown.toStdString();
    EXPECT_FALSE(Body().contains("<b>diff"));
    for (const char* text : {"crit t", "0.628", "one", "two"})
        EXPECT_TRUE(shown.contains(text)) << text;
    // N and the df are counts, shown whole.
    EXPECT_TRUE(Body().contains("> 60</td>"));
    EXPECT_TRUE(Body().contains("> 58</td>"));
    EXPECT_FALSE(Body().contains("60.0"));
    EXPECT_FALSE(shown.contains("F test"));

    // Save goes to the loaded file without asking; Save As elsewhere.
    ASSERT_TRUE(WriteAll(path, "stale"));
    window->MenuAction(CGLMMExplorer::kSave)->trigger();
    EXPECT_EQ(dialogs.fileQuestions.size(), 1u);
    EXPECT_EQ(ReadAll(path), original);
    const QString other = Path("copy.gmm");
    dialogs.QueueFileAnswer(other);
    window->MenuAction(CGLMMExplorer::kSaveAs)->trigger();
    ASSERT_EQ(dialogs.fileQuestions.size(), 2u);
    EXPECT_TRUE(dialogs.fileQuestions[1].save);
    EXPECT_EQ(dialogs.fileQuestions[1].request.title, "Choose filename for model");
    EXPECT_EQ(dialogs.fileQuestions[1].request.defaultSuffix, "gmm");
    EXPECT_EQ(ReadAll(other), original);
    EXPECT_EQ(window->ModelFile(), other);
    EXPECT_EQ(window->windowTitle(), "copy.gmm - General Linear Model Explorer");
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(ExplorerDialog, ADamagedFileChangesNothing) {
    const QString good = Path("good.gmm");
    ASSERT_TRUE(WriteAll(good, Bytes(TwoGroupModel())));
    dialogs.QueueFileAnswer(good);
    window->MenuAction(CGLMMExplorer::kLoad)->trigger();
    ASSERT_EQ(window->ModelFile(), good);
    const QStringList design = Row(1);

    ModelFileGrids damaged = TwoGroupModel();
    damaged.sigma.Resize(2, 3, L"1");
    damaged.design(1, 0) = L"changed";
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* names;
    } cases[] = {
        {"sigma.gmm", Bytes(damaged), "Block \"Cov Sigma\" is not square"},
        {"empty.gmm", QByteArray(), "Block \"Design X\" is missing."},
    };
    for (const Case& c : cases) {
        dialogs.messages.clear();
        ASSERT_TRUE(WriteAll(Path(c.name), c.bytes));
        dialogs.QueueFileAnswer(Path(c.name));
        window->MenuAction(CGLMMExplorer::kLoad)->trigger();
        ASSERT_EQ(dialogs.messages.size(), 1u) << c.name;
        EXPECT_TRUE(dialogs.messages[0].text.contains(c.names))
            << dialogs.messages[0].text.toStdString();
        EXPECT_TRUE(dialogs.messages[0].text.contains(Path(c.name)));
        EXPECT_EQ(window->ModelFile(), good);
        EXPECT_EQ(Row(1), design);
        EXPECT_EQ(window->DesignForm()->ControlText(CGLMM_In_Design::kCellsEdit), "2");
    }
    // What is not a regular file is refused before it is read: a link to an
    // endless device, and a FIFO that no one writes to.
    const QString endless = Path("zero.gmm");
    const QString fifo = Path("fifo.gmm");
    ASSERT_TRUE(QFile::link("/dev/zero", endless));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString& path : {endless, fifo}) {
        dialogs.messages.clear();
        dialogs.QueueFileAnswer(path);
        window->MenuAction(CGLMMExplorer::kLoad)->trigger();
        ASSERT_EQ(dialogs.messages.size(), 1u) << path.toStdString();
        EXPECT_EQ(dialogs.messages[0].text, "The model could not be loaded from \"" + path +
                                                "\":\nIt is not a regular file.");
        EXPECT_EQ(window->ModelFile(), good);
        EXPECT_EQ(Row(1), design);
    }
}

TEST_F(ExplorerDialog, SaveRefusesWhatAFileCannotKeep) {
    TypeIntoCell(0, 1, "a,b");
    const QString path = Path("refused.gmm");
    dialogs.QueueFileAnswer(path);
    window->MenuAction(CGLMMExplorer::kSave)->trigger();  // no file yet: asks as Save As
    ASSERT_EQ(dialogs.fileQuestions.size(), 1u);
    EXPECT_TRUE(dialogs.fileQuestions[0].save);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(dialogs.messages[0].text.contains(
        "The text \"a,b\" in row 1, column 2 of \"Design X\" holds a comma"));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(window->ModelFile().isEmpty());

    // A folder that does not exist: reported, nothing written, no name kept.
    TypeIntoCell(0, 1, "pred 1");
    const QString nowhere = Path("missing/model.gmm");
    dialogs.QueueFileAnswer(nowhere);
    window->MenuAction(CGLMMExplorer::kSaveAs)->trigger();
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_TRUE(dialogs.messages[1].text.startsWith("The model could not be saved to"));
    EXPECT_TRUE(window->ModelFile().isEmpty());
}

// The standard model has all means 0: no sample size reaches any power.
// The search ends and says so instead of running on or showing N = 0.
TEST_F(ExplorerDialog, APrioriWithoutEffectSaysNoSampleSizeFound) {
    ClickTab(CGLMMExplorer::kGeneral);
    QComboBox* analysis = window->GeneralForm()->List(CGLMM_In_General::kAnalysisList);
    Choose(analysis, CGLMM_In_General::kAPriori);
    // A design of full rank, so that only the zero means stop the search.
    ClickTab(CGLMMExplorer::kDesign);
    for (int r = 1; r <= 3; ++r) TypeIntoCell(r, r, "1");
    // Enter ends the cell's edit; it does not close the dialog.
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->result(), 0);
    Calculate();
    const QString shown = Shown();
    EXPECT_TRUE(shown.contains("no sample size found"));
    EXPECT_TRUE(dialogs.messages.empty());

    // An α that is no number is named before anything is computed.
    ClickTab(CGLMMExplorer::kGeneral);
    QLineEdit* alpha = window->GeneralForm()->Edit(CGLMM_In_General::kAlphaEdit);
    alpha->setFocus();
    alpha->selectAll();
    QTest::keyClick(alpha, Qt::Key_Delete);
    ClickTab(CGLMMExplorer::kResults);
    Calculate();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "Alpha must lie between 0 and 1 (it reads \"\").");
    EXPECT_EQ(window->Tabs()->currentIndex(), CGLMMExplorer::kGeneral);
    EXPECT_TRUE(Body().isEmpty());
}

// "rel.freq" weighs each coefficient by its cell's weight; a design with
// fewer cells than predictors gives the rest weight 1 (under the sanitizer
// an overrun would end the test).
TEST_F(ExplorerDialog, RelativeFrequenciesWithMorePredictorsThanCells) {
    TypeInto(window->DesignForm()->Edit(CGLMM_In_Design::kCellsEdit), "2");
    TypeInto(window->DesignForm()->Edit(CGLMM_In_Design::kPredictorsEdit), "4");
    for (int tab : {CGLMMExplorer::kMeans, CGLMMExplorer::kSigma, CGLMMExplorer::kVarContrast,
                    CGLMMExplorer::kPredContrast})
        ClickTab(tab);
    Grid()->ModifyItemText(1, 3, QStringLiteral("rel.freq"));
    PowerContrastList list;
    LabeledMatrix weights;
    window->DesignForm()->DesignView()->GetCellWeights(weights);
    window->PredContrastForm()->ContrastView()->BuildContrastList(list, weights.values);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->normalizeModes[0], kNormalizeRelFreq);
    Calculate();
    EXPECT_TRUE(Shown().contains("Test of: Contrast 1 x Contrast 1"));
    EXPECT_TRUE(dialogs.messages.empty());
}

// Calculate brings the Results tab forward where it computed tables, and
// puts the user on the cell where it refuses the model. The opening model
// with its X filled in has no effect (B is zero): lambda shows 0.000, never
// "-0.000". A bad text typed below Σ's diagonal is refused on that cell,
// where an editor opens, not on its copy above the diagonal.
TEST_F(ExplorerDialog, CalculateShowsItsAnswerOrTheCellToMend) {
    for (int r = 1; r <= 5; ++r)
        for (int k = 1; k <= 3; ++k)
            if (r == k || (r > 3 && k == 1)) TypeIntoCell(r, k, "1");
    Calculate();
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(window->Tabs()->currentIndex(), CGLMMExplorer::kResults);
    EXPECT_EQ(window->CurrentForm(), window->ResultsForm());
    const QString shown = Shown();
    EXPECT_TRUE(shown.contains("Wilks OS")) << shown.toStdString();
    EXPECT_FALSE(shown.contains("-0.000")) << shown.toStdString();

    ClickTab(CGLMMExplorer::kSigma);
    TypeIntoCell(3, 1, "0.3x");
    ASSERT_EQ(Text(1, 3), "0.3x");  // the copy above the diagonal
    ClickTab(CGLMMExplorer::kGeneral);
    Calculate();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text,
              "The tab \"Cov Sigma\" holds \"0.3x\" in row 3, column 1: every cell must be a "
              "finite number.");
    EXPECT_EQ(window->Tabs()->currentIndex(), CGLMMExplorer::kSigma);
    EXPECT_EQ(Grid()->GetFocusCell().row, 3);
    EXPECT_EQ(Grid()->GetFocusCell().col, 1);
    EXPECT_TRUE(Grid()->IsCellEditable(3, 1));
    EXPECT_TRUE(Body().isEmpty());
    // Mended where the user was put, it computes and shows the tables.
    TypeIntoCell(3, 1, "0.3");
    Calculate();
    EXPECT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(window->Tabs()->currentIndex(), CGLMMExplorer::kResults);
}

// Contrasts that state nothing to test, loaded through the File menu: the
// Results tab names the zero contrast and its tab, and the cell of weight 0
// that a "rel.freq" line weighs.
TEST_F(ExplorerDialog, ContrastsThatStateNothingSayWhy) {
    const QString folder = QStringLiteral(QUORIX_SOURCE_DIR "/verification/explorer_messages/");
    const struct {
        const char* file;
        std::vector<const char*> shown;
    } cases[] = {
        {"zero-contrasts.gmm",
         {"Not testable: the contrast \"C2\" on the tab \"Pred. Contrast C\" is zero",
          "Not testable: the contrast \"A2\" on the tab \"Var Contrast A\" is zero"}},
        {"relfreq-empty-cell.gmm",
         {"Not testable: the contrast \"C1\" weighs the cell \"cell 3\" by relative frequencies",
          "Not testable: the contrast \"C3\" on the tab \"Pred. Contrast C\" is zero"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        dialogs.QueueFileAnswer(folder + c.file);
        window->MenuAction(CGLMMExplorer::kLoad)->trigger();
        ASSERT_EQ(window->ModelFile(), folder + c.file);
        Calculate();
        EXPECT_TRUE(dialogs.messages.empty());
        EXPECT_EQ(window->Tabs()->currentIndex(), CGLMMExplorer::kResults);
        const QString shown = Shown();
        for (const char* text : c.shown) EXPECT_TRUE(shown.contains(text)) << shown.toStdString();
        EXPECT_FALSE(shown.contains("epsilon")) << shown.toStdString();
    }
}

// A Σ that no responses can have is refused at Calculate with the cell
// named, and the user is put on that cell; nothing is computed.
TEST_F(ExplorerDialog, CalculateRefusesASigmaThatIsNoCovarianceMatrix) {
    const QString notPsd = ":\nSigma is not positive semi-definite, so no power can be computed.";
    const struct {
        std::vector<std::tuple<int, int, const char*>> typed;
        QString message;
        int row, col;
    } cases[] = {
        {{{1, 1, "-1"}}, "The variance of Y 1 is -1, below 0" + notPsd, 1, 1},
        {{{3, 2, "2"}}, "The correlation of Y 2 and Y 3 is 2, outside [-1, 1]" + notPsd, 3, 2},
        {{{2, 1, "0.9"}, {3, 1, "0.9"}, {3, 2, "-0.9"}},
         "The covariances of Y 3 with Y 1 and Y 2 do not fit together" + notPsd,
         3,
         1},
    };
    for (const auto& c : cases) {
        ClickTab(CGLMMExplorer::kSigma);
        for (int r = 1; r <= 4; ++r)
            for (int k = 1; k <= 4; ++k) Grid()->SetItemText(r, k, r == k ? "1" : "0");
        for (const auto& [r, k, text] : c.typed) TypeIntoCell(r, k, text);
        ClickTab(CGLMMExplorer::kResults);
        dialogs.messages.clear();
        Calculate();
        ASSERT_EQ(dialogs.messages.size(), 1u) << c.message.toStdString();
        EXPECT_EQ(dialogs.messages[0].text, c.message);
        EXPECT_EQ(window->Tabs()->currentIndex(), CGLMMExplorer::kSigma);
        EXPECT_EQ(Grid()->GetFocusCell().row, c.row);
        EXPECT_EQ(Grid()->GetFocusCell().col, c.col);
        EXPECT_TRUE(Body().isEmpty());
    }
}

// A singular Σ reaches the results with a word where it matters: here the
// default contrasts over responses Y 1 and Y 2 that are one variable twice.
TEST_F(ExplorerDialog, ASingularSigmaIsExplainedUnderItsTables) {
    // A design of full rank: on the opening X of zeros the contrast is not
    // testable and no table is shown.
    for (int r = 1; r <= 3; ++r) TypeIntoCell(r, r, "1");
    ClickTab(CGLMMExplorer::kSigma);
    TypeIntoCell(2, 1, "1");
    Calculate();
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_TRUE(Shown().contains("Sigma is singular along the contrast \"Contrast 1\""))
        << Shown().toStdString();
}

// The Results tab shows only tables of the model in view: loading another
// model through the menu, or changing a grid, takes the old tables away.
TEST_F(ExplorerDialog, ResultsShowOnlyTheModelInView) {
    Calculate();
    ClickTab(CGLMMExplorer::kResults);
    ASSERT_TRUE(Shown().contains("Test of: Contrast 1 x Contrast 1"));

    const QString path = Path("two groups.gmm");
    ASSERT_TRUE(WriteAll(path, Bytes(TwoGroupModel())));
    dialogs.QueueFileAnswer(path);
    window->MenuAction(CGLMMExplorer::kLoad)->trigger();
    ASSERT_EQ(window->ModelFile(), path);
    EXPECT_TRUE(Body().isEmpty()) << Shown().toStdString();

    Calculate();
    EXPECT_TRUE(Shown().contains("Test of: <b>diff</b> x Y"));
    // Leaving the tab and coming back without a change keeps the tables.
    ClickTab(CGLMMExplorer::kGeneral);
    ClickTab(CGLMMExplorer::kResults);
    EXPECT_TRUE(Shown().contains("Test of: <b>diff</b> x Y"));
    ClickTab(CGLMMExplorer::kMeans);
    TypeIntoCell(1, 1, "2");
    ClickTab(CGLMMExplorer::kResults);
    EXPECT_TRUE(Body().isEmpty());
    EXPECT_TRUE(dialogs.messages.empty());
}

// What a model file may hold but the tabs would not let through is refused
// at Calculate, the user put on the cell: a mirror cell of Σ above the
// diagonal that is not finite (which ended the program), an asymmetric Σ
// and a negative sample-size weight.
TEST_F(ExplorerDialog, CellsFromAFileAreCheckedBeforeAnythingIsComputed) {
    const struct {
        const char* name;
        void (*change)(ModelFileGrids&);
        const char* message;  // its start
        int tab, row, col;
    } cases[] = {
        {"mirror.gmm", [](ModelFileGrids& g) { g.sigma(1, 2) = L"1e999"; },
         "Sigma is not symmetric: the cell (Y 1, Y 2) above the diagonal holds \"1e999\", its "
         "mirror (Y 2, Y 1) below it 0.",
         CGLMMExplorer::kSigma, 2, 1},
        {"asymmetric.gmm",
         [](ModelFileGrids& g) {
             g.sigma(2, 1) = L"0.3";
             g.sigma(1, 2) = L"5";
         },
         "Sigma is not symmetric: the cell (Y 1, Y 2) above the diagonal holds 5",
         CGLMMExplorer::kSigma, 2, 1},
        {"weight.gmm", [](ModelFileGrids& g) { g.design(3, 4) = L"-1"; },
         "The sample-size weight of \"cell 3\" is -1", CGLMMExplorer::kDesign, 3, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ModelFileGrids grids = ExplorerModel().ToFileGrids();
        c.change(grids);
        ASSERT_TRUE(WriteAll(Path(c.name), Bytes(grids)));
        dialogs.QueueFileAnswer(Path(c.name));
        window->MenuAction(CGLMMExplorer::kLoad)->trigger();
        ASSERT_EQ(window->ModelFile(), Path(c.name));
        dialogs.messages.clear();
        Calculate();
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_TRUE(dialogs.messages[0].text.startsWith(c.message))
            << dialogs.messages[0].text.toStdString();
        EXPECT_EQ(window->Tabs()->currentIndex(), c.tab);
        EXPECT_EQ(Grid()->GetFocusCell().row, c.row);
        EXPECT_EQ(Grid()->GetFocusCell().col, c.col);
        EXPECT_TRUE(Body().isEmpty());
    }
}

// A cell of X, the weights, B, Σ or a contrast in use that a model file
// fills with something that is no number ("abc", "nan", "0.3x", an empty
// cell: read as 0 or as its numeric start) or no finite one ("1e999", a
// formula without a value) is pointed out as soon as the file is loaded,
// the user put on it, and Calculate refuses it there. (A C cell "abc" of
// the 3 x 3 x 2 effect model computed Unc lambda 232 where the file's model
// gives 53.333: another hypothesis, without a word.)
TEST_F(ExplorerDialog, CellsThatHoldNoNumberAreRefusedOnTheirCell) {
    const QString finite = ": every cell must be a finite number.";
    const QString weight = ": a weight is a relative group size, 0 or more.";
    const QString coefficient = ": every coefficient of a contrast in use must be a finite number.";
    const QString predContrast =
        "The contrast \"Contrast 1\" on the tab \"Pred. Contrast C\" holds ";
    const QString varContrast = "The contrast \"Contrast 1\" on the tab \"Var Contrast A\" holds ";
    const QString huge = ", beyond the largest number";
    const QString readAsZero =
        ", below the smallest number (4.94066e-324): it would be read as 0; type 0 if 0 is meant.";
    const struct {
        TextArray ModelFileGrids::*grid;
        int row, col;
        const wchar_t* text;
        QString message;
        int tab;
        bool sdAndCorrelations = false;
        int focusRow = -1, focusCol = -1;  // where the user is put, when not on the cell
    } cases[] = {
        {&ModelFileGrids::design, 2, 3, L"abc",
         "The tab \"Design X\" holds \"abc\" in row 2, column 3" + finite, CGLMMExplorer::kDesign},
        {&ModelFileGrids::design, 5, 1, L"nan",
         "The tab \"Design X\" holds \"nan\" in row 5, column 1" + finite, CGLMMExplorer::kDesign},
        {&ModelFileGrids::design, 1, 2, L"0x10",
         "The tab \"Design X\" holds \"0x10\" in row 1, column 2" + finite, CGLMMExplorer::kDesign},
        {&ModelFileGrids::design, 3, 4, L"inf",
         "The sample-size weight of \"cell 3\" is \"inf\"" + weight, CGLMMExplorer::kDesign},
        {&ModelFileGrids::design, 1, 4, L"",
         "The sample-size weight of \"cell 1\" is \"\"" + weight, CGLMMExplorer::kDesign},
        {&ModelFileGrids::means, 2, 4, L"0.3x",
         "The tab \"Means B\" holds \"0.3x\" in row 2, column 4" + finite, CGLMMExplorer::kMeans},
        {&ModelFileGrids::means, 3, 1, L"=2*",
         "The tab \"Means B\" holds \"=2*\" in row 3, column 1" + finite, CGLMMExplorer::kMeans},
        {&ModelFileGrids::sigma, 3, 3, L"2e",
         "The tab \"Cov Sigma\" holds \"2e\" in row 3, column 3" + finite, CGLMMExplorer::kSigma},
        // Above the diagonal too, as the asymmetry it is, quoted as it
        // stands, on the cell below it that opens an editor.
        {&ModelFileGrids::sigma, 1, 2, L"-inf",
         "Sigma is not symmetric: the cell (Y 1, Y 2) above the diagonal holds \"-inf\", its "
         "mirror (Y 2, Y 1) below it 0.\nRetype the cell below the diagonal; it is copied above.",
         CGLMMExplorer::kSigma, false, 2, 1},
        {&ModelFileGrids::design, 4, 2, L"1e999",
         "The tab \"Design X\" holds \"1e999\" in row 4, column 2" + huge + finite,
         CGLMMExplorer::kDesign},
        // A number written not 0 that reading would turn into 0: a weight
        // "1e-400" made its cell an empty one without a word.
        {&ModelFileGrids::design, 3, 4, L"1e-400",
         "The sample-size weight of \"cell 3\" is \"1e-400\"" + readAsZero, CGLMMExplorer::kDesign},
        {&ModelFileGrids::design, 2, 1, L"-2e-324",
         "The tab \"Design X\" holds \"-2e-324\" in row 2, column 1" + readAsZero,
         CGLMMExplorer::kDesign},
        {&ModelFileGrids::sigma, 2, 2, L"=sqrt(-1)",
         "The tab \"Cov Sigma\" holds \"=sqrt(-1)\" in row 2, column 2, which is not a number" +
             finite,
         CGLMMExplorer::kSigma, true},
        {&ModelFileGrids::predContrasts, 1, 5, L"abc",
         predContrast + "\"abc\" in line 1 under \"pred 2\"" + coefficient,
         CGLMMExplorer::kPredContrast},
        {&ModelFileGrids::predContrasts, 2, 4, L"nan",
         predContrast + "\"nan\" in line 2 under \"pred 1\"" + coefficient,
         CGLMMExplorer::kPredContrast},
        {&ModelFileGrids::predContrasts, 2, 6, L"-",
         predContrast + "\"-\" in line 2 under \"pred 3\"" + coefficient,
         CGLMMExplorer::kPredContrast},
        {&ModelFileGrids::predContrasts, 1, 6, L"",
         predContrast + "\"\" in line 1 under \"pred 3\"" + coefficient,
         CGLMMExplorer::kPredContrast},
        {&ModelFileGrids::predContrasts, 1, 4, L"1e999",
         predContrast + "\"1e999\" in line 1 under \"pred 1\"" + huge + coefficient,
         CGLMMExplorer::kPredContrast},
        {&ModelFileGrids::predContrasts, 2, 6, L"1e-400",
         predContrast + "\"1e-400\" in line 2 under \"pred 3\"" + readAsZero,
         CGLMMExplorer::kPredContrast},
        {&ModelFileGrids::varContrasts, 1, 4, L"inf",
         varContrast + "\"inf\" in line 1 under \"Y 1\"" + coefficient,
         CGLMMExplorer::kVarContrast},
        {&ModelFileGrids::varContrasts, 2, 6, L"=2*",
         varContrast + "\"=2*\" in line 2 under \"Y 3\"" + coefficient,
         CGLMMExplorer::kVarContrast},
        {&ModelFileGrids::varContrasts, 1, 5, L"-0.3x",
         varContrast + "\"-0.3x\" in line 1 under \"Y 2\"" + coefficient,
         CGLMMExplorer::kVarContrast},
        {&ModelFileGrids::varContrasts, 2, 7, L"=1/0",
         varContrast + "\"=1/0\" in line 2 under \"Y 4\"" + huge + coefficient,
         CGLMMExplorer::kVarContrast},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        // As saved after every tab was shown once: putting the user on a
        // contrast tab changes nothing in the model.
        ExplorerModel shown;
        shown.Follow(ExplorerModel::kPredContrasts);
        shown.Follow(ExplorerModel::kVarContrasts);
        ModelFileGrids grids = shown.ToFileGrids();
        if (c.sdAndCorrelations) grids.sigma(0, 0) = L"SD and corr";
        (grids.*c.grid)(c.row, c.col) = c.text;
        const QString path = Path("damaged.gmm");
        ASSERT_TRUE(WriteAll(path, Bytes(grids)));
        dialogs.messages.clear();
        dialogs.QueueFileAnswer(path);
        window->MenuAction(CGLMMExplorer::kLoad)->trigger();
        ASSERT_EQ(window->ModelFile(), path);
        const int focusRow = c.focusRow < 0 ? c.row : c.focusRow;
        const int focusCol = c.focusCol < 0 ? c.col : c.focusCol;
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(dialogs.messages[0].text, c.message);
        EXPECT_EQ(window->Tabs()->currentIndex(), c.tab);
        EXPECT_EQ(Grid()->GetFocusCell().row, focusRow);
        EXPECT_EQ(Grid()->GetFocusCell().col, focusCol);
        EXPECT_EQ(Text(c.row, c.col), QString::fromStdWString(c.text));

        ClickTab(CGLMMExplorer::kGeneral);
        Calculate();
        ASSERT_EQ(dialogs.messages.size(), 2u);
        EXPECT_EQ(dialogs.messages[1].text, c.message);
        EXPECT_EQ(window->Tabs()->currentIndex(), c.tab);
        EXPECT_EQ(Grid()->GetFocusCell().row, focusRow);
        EXPECT_EQ(Grid()->GetFocusCell().col, focusCol);
        EXPECT_TRUE(Body().isEmpty());
    }
}

// A contrast typed in the window is read as a file's is: a coefficient
// that is no number is refused on its cell at Calculate, the user put on
// it. A predictor added on "Design X" gives the contrast's lines "0" in its
// new column, not empty cells that Calculate would refuse.
TEST_F(ExplorerDialog, ContrastsTypedInTheWindowAreReadLikeEveryOtherCell) {
    TypeInto(window->DesignForm()->Edit(CGLMM_In_Design::kPredictorsEdit), "4");
    ClickTab(CGLMMExplorer::kMeans);
    ClickTab(CGLMMExplorer::kPredContrast);
    EXPECT_EQ(Row(1).mid(4), (QStringList{"1", "-1", "0", "0"}));
    EXPECT_EQ(Row(3).mid(4), (QStringList{"", "", "", ""}));
    Calculate();
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages[0].text.toStdString();
    EXPECT_TRUE(Shown().contains("Test of: Contrast 1 x Contrast 1"));

    // Calculate brought the Results tab forward.
    ClickTab(CGLMMExplorer::kPredContrast);
    TypeIntoCell(2, 5, "abc");
    ClickTab(CGLMMExplorer::kGeneral);
    Calculate();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text,
              "The contrast \"Contrast 1\" on the tab \"Pred. Contrast C\" holds \"abc\" in line "
              "2 under \"pred 2\": every coefficient of a contrast in use must be a finite "
              "number.");
    EXPECT_EQ(window->Tabs()->currentIndex(), CGLMMExplorer::kPredContrast);
    EXPECT_EQ(Grid()->GetFocusCell().row, 2);
    EXPECT_EQ(Grid()->GetFocusCell().col, 5);
    EXPECT_TRUE(Body().isEmpty());

    TypeIntoCell(2, 5, "=1/3");
    Calculate();
    EXPECT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(Shown().contains("Test of: Contrast 1 x Contrast 1"));
}

// A number typed below the range of numbers is refused on its cell as a
// file's is, where 0 written any way and a subnormal number are read as
// they are.
TEST_F(ExplorerDialog, ANumberTypedBelowTheRangeIsRefusedOnItsCell) {
    ClickTab(CGLMMExplorer::kDesign);
    TypeIntoCell(3, 4, "1e-400");
    ClickTab(CGLMMExplorer::kGeneral);
    Calculate();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text,
              "The sample-size weight of \"cell 3\" is \"1e-400\", below the smallest number "
              "(4.94066e-324): it would be read as 0; type 0 if 0 is meant.");
    EXPECT_EQ(window->Tabs()->currentIndex(), CGLMMExplorer::kDesign);
    EXPECT_EQ(Grid()->GetFocusCell().row, 3);
    EXPECT_EQ(Grid()->GetFocusCell().col, 4);
    EXPECT_TRUE(Body().isEmpty());

    for (const char* text : {"0e-400", "-0", "1e-310"}) {
        SCOPED_TRACE(text);
        ClickTab(CGLMMExplorer::kDesign);
        TypeIntoCell(3, 4, text);
        Calculate();
        EXPECT_EQ(dialogs.messages.size(), 1u);
        EXPECT_TRUE(Shown().contains("Test of: Contrast 1 x Contrast 1"));
    }
}

// Where the settings or Σ leave what is computed, the message says which
// and why: an N above 1e9 (it had read "must be a positive number"), an α
// below 1.1e-16 (the rows had named only their df and λ), a variance above
// 1e303 (a bare "Matrix has an entry that is not a finite number"). Typed
// on the General tab after a Load, as a user does.
TEST_F(ExplorerDialog, ARefusalNamesItsCause) {
    const QString folder = QStringLiteral(QUORIX_SOURCE_DIR "/verification/explorer_messages/");
    const QString alphaCause =
        "α = 1e-17 lies below 1.1e-16, where 1 − α is 1 in the doubles: no critical value can "
        "be computed at such an α.";
    const struct {
        const char* file;
        const char *alpha, *totalN;
        QString message;  // in a message box, or else under the tables
        int tab, row, col;
    } cases[] = {
        {"alpha-below-1.1e-16-one-error-df.gmm", "0.05", "2e9",
         "The total sample size must be at most 1e9 (it reads \"2e9\").", CGLMMExplorer::kGeneral,
         -1, -1},
        {"alpha-below-1.1e-16-one-error-df.gmm", "1e-17", "4",
         "Not computed (\"?\"): t test (one), t test (two): " + alphaCause, CGLMMExplorer::kResults,
         -1, -1},
        {"responses-1e314-apart.gmm", "0.05", "60",
         "The variance of Y 2 is 8.39925e+307:\nvariances above 1e303 leave the range of numbers "
         "in the products of the response contrasts; measure Y 2 in other units.",
         CGLMMExplorer::kSigma, 2, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " alpha " + c.alpha + " N " + c.totalN);
        dialogs.QueueFileAnswer(folder + c.file);
        window->MenuAction(CGLMMExplorer::kLoad)->trigger();
        ASSERT_EQ(window->ModelFile(), folder + c.file);
        ClickTab(CGLMMExplorer::kGeneral);
        TypeInto(window->GeneralForm()->Edit(CGLMM_In_General::kAlphaEdit), c.alpha);
        TypeInto(window->GeneralForm()->Edit(CGLMM_In_General::kTotalEdit), c.totalN);
        dialogs.messages.clear();
        Calculate();
        EXPECT_EQ(window->Tabs()->currentIndex(), c.tab);
        if (c.tab == CGLMMExplorer::kResults) {
            EXPECT_TRUE(dialogs.messages.empty());
            EXPECT_TRUE(Shown().contains(c.message)) << Shown().toStdString();
            continue;
        }
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(dialogs.messages[0].text, c.message);
        EXPECT_TRUE(Body().isEmpty());
        if (c.row >= 0) {
            EXPECT_EQ(Grid()->GetFocusCell().row, c.row);
            EXPECT_EQ(Grid()->GetFocusCell().col, c.col);
        }
    }
}

// Every model file the program wrote loads as it did, without a word.
TEST_F(ExplorerDialog, FilesTheProgramWroteStillLoad) {
    const QDir folder(QStringLiteral(QUORIX_SOURCE_DIR "/verification/explorer_document"));
    const QStringList files = folder.entryList({QStringLiteral("*.gmm")}, QDir::Files);
    ASSERT_GE(files.size(), 13);
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        dialogs.QueueFileAnswer(folder.filePath(name));
        window->MenuAction(CGLMMExplorer::kLoad)->trigger();
        EXPECT_EQ(window->ModelFile(), folder.filePath(name));
        EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages[0].text.toStdString();
        dialogs.messages.clear();
    }
}

namespace {

// The benchmarks' design of g cells and p responses, every cell against the
// first and every response against the first, one contrast a row: the
// report has (g - 1)(p - 1) pairs, each with a t table.
ModelFileGrids OneContrastPerRow(int cells, int responses) {
    ExplorerModel model = BenchmarkDesign(cells, responses);
    ContrastsAgainstFirst(model, cells, responses, ContrastRows::kEachRow);
    return model.ToFileGrids();
}

// The captions of the Results tab's document itself, in order.
QStringList DocumentCaptions(const CHTMLEdit& html) {
    QStringList captions;
    for (const QString& line : html.document()->toPlainText().split(QLatin1Char('\n')))
        if (line.startsWith("Test of:")) captions << line;
    return captions;
}

// Runs the Results tab's steps until its document holds the whole report.
void ShowWhole(CHTMLEdit& html) {
    while (!html.Complete()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

}  // namespace

// A report of 171 pairs through the window's own Calculate: every block
// comes into the Results tab's document, in order, as the report's markup,
// and select all and copy by keys give it as text (how long it holds the
// window is measured by quorix_app_explorer_results_bench).
TEST_F(ExplorerDialog, AReportOfManyPairsIsShownWhole) {
    const ModelFileGrids grids = OneContrastPerRow(20, 10);
    const QString path = Path("171 pairs.gmm");
    ASSERT_TRUE(WriteAll(path, Bytes(grids)));
    dialogs.QueueFileAnswer(path);
    window->MenuAction(CGLMMExplorer::kLoad)->trigger();
    ASSERT_TRUE(dialogs.messages.empty()) << dialogs.messages[0].text.toStdString();
    Calculate();
    ASSERT_TRUE(dialogs.messages.empty()) << dialogs.messages[0].text.toStdString();
    ClickTab(CGLMMExplorer::kResults);
    CHTMLEdit& html = *window->ResultsForm()->Html();
    ShowWhole(html);
    // At the report's beginning, however much of it had come.
    EXPECT_EQ(html.verticalScrollBar()->value(), 0);

    QStringList captions;
    for (int c = 1; c <= 19; ++c)
        for (int a = 1; a <= 9; ++a) captions << QStringLiteral("Test of: c%1 x c%2").arg(c).arg(a);
    EXPECT_EQ(DocumentCaptions(html), captions);

    ExplorerModel document;
    document.TakeFileGrids(grids);
    PowerGLMM fresh;
    std::vector<ReportBlock> blocks;
    ASSERT_FALSE(document.Calculate(fresh, blocks));
    ASSERT_EQ(blocks.size(), 171u);
    // The contrasts' tables and the t table of every pair.
    EXPECT_EQ(html.document()->toPlainText().count(QChar::ObjectReplacementCharacter), 3 * 171);
    CHTMLEdit expected;
    AppendReport(expected, blocks);
    EXPECT_EQ(Body(), expected.Body());
    EXPECT_EQ(Shown(), expected.PlainText());
    EXPECT_EQ(Shown().count("t test"), 2 * 171);

    html.setFocus();
    QApplication::clipboard()->clear();
    QTest::keyClick(&html, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&html, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), expected.PlainText());
}

// While a report still comes into the Results tab, the window is the
// user's: Calculate again shows the report once, a model loaded meanwhile
// takes it away and shows its own alone, and Esc closes the window.
TEST_F(ExplorerDialog, AReportStillArrivingGivesWayAndEscCloses) {
    const QString many = Path("171 pairs.gmm");
    ASSERT_TRUE(WriteAll(many, Bytes(OneContrastPerRow(20, 10))));
    const QString two = Path("two groups.gmm");
    ASSERT_TRUE(WriteAll(two, Bytes(TwoGroupModel())));
    ClickTab(CGLMMExplorer::kResults);
    CHTMLEdit& html = *window->ResultsForm()->Html();
    // One piece a step: the report is still arriving whatever the machine.
    html.SetStepTime(std::chrono::nanoseconds(0));
    dialogs.QueueFileAnswer(many);
    window->MenuAction(CGLMMExplorer::kLoad)->trigger();

    Calculate();
    ASSERT_FALSE(html.Complete());
    Calculate();
    ASSERT_FALSE(html.Complete());
    ShowWhole(html);
    EXPECT_EQ(DocumentCaptions(html).size(), 171);
    EXPECT_EQ(Shown().count("Test of:"), 171);

    Calculate();
    ASSERT_FALSE(html.Complete());
    dialogs.QueueFileAnswer(two);
    window->MenuAction(CGLMMExplorer::kLoad)->trigger();
    EXPECT_TRUE(Body().isEmpty());
    EXPECT_TRUE(html.document()->toPlainText().isEmpty());
    Calculate();
    ShowWhole(html);
    EXPECT_EQ(DocumentCaptions(html), QStringList{"Test of: <b>diff</b> x Y"});
    EXPECT_EQ(Shown().count("Test of:"), 1);

    dialogs.QueueFileAnswer(many);
    window->MenuAction(CGLMMExplorer::kLoad)->trigger();
    Calculate();
    ASSERT_FALSE(html.Complete());
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    ShowWhole(html);
    EXPECT_EQ(DocumentCaptions(html).size(), 171);
    EXPECT_TRUE(dialogs.messages.empty());
}

// While Calculate runs the window takes no command but Esc: the menu's
// actions are off (a disabled menu bar alone still let Load replace the
// model under the calculation), and it says so. Afterwards every action is
// as it was.
TEST_F(ExplorerDialog, WhileCalculatingTheWindowSaysSoAndTakesNoCommand) {
    const QString path = Path("two groups.gmm");
    ASSERT_TRUE(WriteAll(path, Bytes(TwoGroupModel())));
    EXPECT_FALSE(window->BusyText()->isVisible());
    std::map<int, bool> enabled;
    for (int id :
         {CGLMMExplorer::kLoad, CGLMMExplorer::kSave, CGLMMExplorer::kSaveAs, CGLMMExplorer::kExit,
          CGLMMExplorer::kAnova, CGLMMExplorer::kManova, CGLMMExplorer::kRepeatedMeasurements})
        enabled[id] = window->MenuAction(id)->isEnabled();

    // Queued before the click, this runs inside Calculate's own event loop,
    // before the worker's end can be taken.
    bool seen = false;
    QTimer::singleShot(0, window.get(), [&] {
        seen = true;
        EXPECT_TRUE(window->BusyText()->isVisible());
        EXPECT_EQ(window->BusyText()->text(), QStringLiteral("Calculating\u2026 Esc stops"));
        for (const auto& [id, was] : enabled)
            EXPECT_FALSE(window->MenuAction(id)->isEnabled()) << id;
        EXPECT_FALSE(window->CalculateButton()->isEnabled());
        dialogs.QueueFileAnswer(path);
        window->MenuAction(CGLMMExplorer::kLoad)->trigger();
        EXPECT_TRUE(dialogs.fileQuestions.empty());
    });
    Calculate();
    ASSERT_TRUE(seen);
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(window->ModelFile(), QString());
    EXPECT_EQ(window->windowTitle(), "General Linear Model Explorer");
    EXPECT_TRUE(Shown().contains("Test of: Contrast 1 x Contrast 1"));
    EXPECT_FALSE(window->BusyText()->isVisible());
    for (const auto& [id, was] : enabled) EXPECT_EQ(window->MenuAction(id)->isEnabled(), was) << id;
}

// Esc and the close box stop a Calculate wherever it is: at its first and
// its last pair, as the report's texts begin and while they are made, and
// after the worker's last look for a stop, before the window takes the
// report; Post hoc and A priori. Results stays empty, nothing is said, the
// window stays open, and the worker looks no further once it has seen the
// stop. The stop is made from the worker's own looks for one, so where it
// falls does not depend on the machine's speed.
TEST(ExplorerCommand, EscAndTheCloseBoxStopACalculateAtAnyMoment) {
    using Stage = CGLMMExplorer::CalculationStage;
    platform::ScriptedDialogs dialogs;
    CQuorixNTApp app;
    ASSERT_TRUE(app.InitInstance());
    QTemporaryDir dir;
    const QString postHoc = dir.filePath("171 pairs.gmm");
    ASSERT_TRUE(WriteAll(postHoc, Bytes(OneContrastPerRow(20, 10))));
    const QString aPriori = dir.filePath("15 pairs.gmm");
    ASSERT_TRUE(WriteAll(aPriori, Bytes(OneContrastPerRow(6, 4))));
    ASSERT_TRUE(OpenFromViewMenu(app, [&](CGLMMExplorer* explorer) {
        CHTMLEdit& html = *explorer->ResultsForm()->Html();
        QComboBox* analysis = explorer->GeneralForm()->List(CGLMM_In_General::kAnalysisList);
        for (const auto& [path, analysisIndex, pairs] :
             {std::tuple{postHoc, int{CGLMM_In_General::kPostHoc}, 171},
              std::tuple{aPriori, int{CGLMM_In_General::kAPriori}, 15}}) {
            SCOPED_TRACE(path.toStdString());
            dialogs.QueueFileAnswer(path);
            explorer->MenuAction(CGLMMExplorer::kLoad)->trigger();
            analysis->setCurrentIndex(analysisIndex);
            emit analysis->activated(analysisIndex);
            // A whole Calculate first: its looks for a stop, in order.
            std::vector<Stage> looks;
            explorer->SetStopCheckHook([&looks](Stage stage) { looks.push_back(stage); });
            QTest::mouseClick(explorer->CalculateButton(), Qt::LeftButton);
            ShowWhole(html);
            ASSERT_EQ(html.PlainText().count("Test of:"), pairs);
            const auto firstOf = [&](Stage stage) {
                return static_cast<int>(std::find(looks.begin(), looks.end(), stage) -
                                        looks.begin());
            };
            const int texts = firstOf(Stage::kMakingTexts);
            const int finished = firstOf(Stage::kFinished);
            ASSERT_EQ(finished, static_cast<int>(looks.size()) - 1);
            ASSERT_GE(texts, pairs);
            ASSERT_EQ(finished - texts, pairs);
            const std::pair<const char*, int> moments[] = {
                {"first pair", 0},           {"last pair", texts - 1},
                {"texts begin", texts},      {"texts half made", texts + pairs / 2},
                {"last text", finished - 1}, {"after the last look", finished}};
            for (const auto& [moment, at] : moments) {
                for (const bool closeBox : {false, true}) {
                    SCOPED_TRACE(std::string(moment) + (closeBox ? ", close box" : ", Esc"));
                    int seen = 0;
                    std::vector<Stage> after;
                    explorer->SetStopCheckHook([&](Stage stage) {
                        if (seen++ != at) {
                            if (seen > at + 1) after.push_back(stage);
                            return;
                        }
                        // The user's stop, on the window's thread, while the
                        // worker waits here.
                        QMetaObject::invokeMethod(
                            explorer,
                            [&] {
                                if (closeBox)
                                    EXPECT_FALSE(explorer->close());
                                else
                                    QTest::keyClick(explorer, Qt::Key_Escape);
                            },
                            Qt::BlockingQueuedConnection);
                    });
                    QTest::mouseClick(explorer->CalculateButton(), Qt::LeftButton);
                    QCoreApplication::processEvents();
                    EXPECT_GT(seen, at);
                    // Nothing after the stop but the worker's end.
                    if (at < finished) {
                        EXPECT_EQ(after, std::vector<Stage>{Stage::kFinished});
                    }
                    EXPECT_TRUE(html.Complete());
                    EXPECT_TRUE(html.PlainText().isEmpty());
                    EXPECT_TRUE(html.document()->isEmpty());
                    EXPECT_TRUE(explorer->isVisible());
                    EXPECT_FALSE(explorer->BusyText()->isVisible());
                    EXPECT_TRUE(explorer->CalculateButton()->isEnabled());
                    EXPECT_TRUE(dialogs.messages.empty());
                }
            }
            // Not stopped, it shows its report again.
            explorer->SetStopCheckHook({});
            QTest::mouseClick(explorer->CalculateButton(), Qt::LeftButton);
            ShowWhole(html);
            EXPECT_EQ(html.PlainText().count("Test of:"), pairs);
        }
        QTest::mouseClick(explorer->OkButton(), Qt::LeftButton);
    }));
    EXPECT_TRUE(dialogs.messages.empty());
}

// An A priori Calculate of one model does the same work whatever came
// before it in the session: in the first window, again, after a stopped
// Calculate, after the opening model's Calculate in a second window of its
// own, and in the program's window opened again. Its worker makes as many
// distribution evaluations each time, and computes with the upper halves of
// the vector registers clear whatever the window's thread left in them
// (inherited, they slowed its every SSE instruction: searches took four to
// six times as long after the first report was drawn).
TEST(ExplorerCommand, EveryAPrioriCalculateOfAModelDoesTheSameWork) {
    using Stage = CGLMMExplorer::CalculationStage;
    platform::ScriptedDialogs dialogs;
    CQuorixNTApp app;
    ASSERT_TRUE(app.InitInstance());
    QTemporaryDir dir;
    const QString path = dir.filePath("15 pairs.gmm");
    ASSERT_TRUE(WriteAll(path, Bytes(OneContrastPerRow(6, 4))));
    struct Work {
        std::string when;
        std::uint64_t evaluations = 0;
        bool upperHalvesInUse = true;
    };
    std::vector<Work> runs;
    // The worker is a thread of its own for each Calculate: what it counts
    // at its end is that Calculate's.
    const auto calculate = [&](CGLMMExplorer* explorer, const char* when) {
        Work work{when};
        bool first = true;
        explorer->SetStopCheckHook([&](Stage stage) {
            if (first) work.upperHalvesInUse = UpperVectorHalvesInUse();
            first = false;
            if (stage == Stage::kFinished) work.evaluations = DistributionEvaluationsOnThisThread();
        });
        LeaveUpperVectorHalvesInUse();
        QTest::mouseClick(explorer->CalculateButton(), Qt::LeftButton);
        explorer->SetStopCheckHook({});
        CHTMLEdit& html = *explorer->ResultsForm()->Html();
        ShowWhole(html);
        EXPECT_EQ(html.PlainText().count("Test of:"), 15) << when;
        runs.push_back(work);
    };
    const auto loadAPriori = [&](CGLMMExplorer* explorer) {
        dialogs.QueueFileAnswer(path);
        explorer->MenuAction(CGLMMExplorer::kLoad)->trigger();
        QComboBox* analysis = explorer->GeneralForm()->List(CGLMM_In_General::kAnalysisList);
        analysis->setCurrentIndex(CGLMM_In_General::kAPriori);
        emit analysis->activated(CGLMM_In_General::kAPriori);
    };
    ASSERT_TRUE(OpenFromViewMenu(app, [&](CGLMMExplorer* explorer) {
        loadAPriori(explorer);
        calculate(explorer, "in the first window");
        calculate(explorer, "again");
        int looks = 0;
        explorer->SetStopCheckHook([&](Stage) {
            if (++looks != 20) return;
            QMetaObject::invokeMethod(
                explorer, [&] { QTest::keyClick(explorer, Qt::Key_Escape); },
                Qt::BlockingQueuedConnection);
        });
        QTest::mouseClick(explorer->CalculateButton(), Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_TRUE(explorer->ResultsForm()->Html()->PlainText().isEmpty());
        calculate(explorer, "after a stopped one");
        QTest::mouseClick(explorer->OkButton(), Qt::LeftButton);
    }));
    {
        PowerGLMM model;
        model.SetDimensions(5, 3, 4);
        CGLMMExplorer explorer;
        explorer.SetModel(&model);
        ASSERT_TRUE(explorer.OnInitDialog());
        explorer.show();
        QTest::mouseClick(explorer.CalculateButton(), Qt::LeftButton);
        ShowWhole(*explorer.ResultsForm()->Html());
        ASSERT_TRUE(explorer.ResultsForm()->Html()->PlainText().contains("Test of:"));
        loadAPriori(&explorer);
        calculate(&explorer, "after the opening model's, in a second window");
    }
    ASSERT_TRUE(OpenFromViewMenu(
        app, [&](CGLMMExplorer* explorer) { calculate(explorer, "in the window opened again"); }));
    ASSERT_EQ(runs.size(), 5u);
    EXPECT_GT(runs[0].evaluations, 0u);
    for (const Work& work : runs) {
        EXPECT_EQ(work.evaluations, runs[0].evaluations) << work.when;
        EXPECT_FALSE(work.upperHalvesInUse) << work.when;
    }
    EXPECT_TRUE(dialogs.messages.empty());
}

// A file within the size limit whose first row of "Design X" is 63 MiB of
// commas is refused on that row, as soon as it holds a comma too many:
// before, every text between its commas was kept (2.5 GB and more than a
// minute on the window's thread). The process grows by little more than
// the file's bytes. (By hand: the load takes some 0.1 s in a Release build.)
TEST_F(ExplorerDialog, AFileOfCommasIsRefusedAtOnce) {
    const QString good = Path("good.gmm");
    ASSERT_TRUE(WriteAll(good, Bytes(TwoGroupModel())));
    dialogs.QueueFileAnswer(good);
    window->MenuAction(CGLMMExplorer::kLoad)->trigger();
    const QStringList design = Row(1);

    const QString commas = Path("commas.gmm");
    constexpr qint64 kSize = 63LL << 20;
    {
        QFile file(commas);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const QByteArray head(", \r\n6, 5, \r\n");
        ASSERT_EQ(file.write(head), head.size());
        const QByteArray chunk(1 << 20, ',');
        for (qint64 left = kSize - head.size() - 2; left > 0; left -= chunk.size())
            ASSERT_EQ(file.write(chunk.constData(), std::min<qint64>(left, chunk.size())),
                      std::min<qint64>(left, chunk.size()));
        ASSERT_EQ(file.write("\r\n"), 2);
    }
    ASSERT_EQ(QFileInfo(commas).size(), kSize);
    const auto peakKilobytes = [] {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return static_cast<qint64>(usage.ru_maxrss);
    };
    const qint64 before = peakKilobytes();
    dialogs.messages.clear();
    dialogs.QueueFileAnswer(commas);
    window->MenuAction(CGLMMExplorer::kLoad)->trigger();
    const qint64 grown = peakKilobytes() - before;
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "The model could not be loaded from \"" + commas +
                                            "\":\nBlock \"Design X\": row 1 does not hold 5 "
                                            "cells.");
    EXPECT_EQ(Row(1), design);
    EXPECT_EQ(window->ModelFile(), good);
    // The file's bytes, once, and room to spare (the sanitizer's shadow of
    // them included); nowhere near a text per comma.
    EXPECT_LT(grown * 1024, 3 * kSize) << grown << " kB";
}

// A contrast block the explorer cannot show, a line of 1,000,000 columns
// (the explorer has at most 100 predictors) or 249,999 lines of nothing,
// is refused from the counts it announces, before its rows are read: each
// held the window for seconds and the process at some 0.5 to 1.2 GB.
TEST_F(ExplorerDialog, AContrastBlockTooLargeToShowIsRefusedFromItsCounts) {
    const QByteArray goodBytes = Bytes(TwoGroupModel());
    const QString good = Path("good.gmm");
    ASSERT_TRUE(WriteAll(good, goodBytes));
    dialogs.QueueFileAnswer(good);
    window->MenuAction(CGLMMExplorer::kLoad)->trigger();
    const QStringList design = Row(1);

    // The good file with its fourth block, the predictor contrasts, replaced.
    const auto withContrasts = [&](const QByteArray& block) {
        const QByteArray head = ", \r\n2, 6, \r\n";
        const qsizetype from = goodBytes.indexOf(head);
        const qsizetype to = goodBytes.indexOf(".\r\n", from) + 3;
        EXPECT_GT(from, 0);
        QByteArray bytes = goodBytes;
        return bytes.replace(from, to - from, block);
    };
    QByteArray wide = ", \r\n1, 1000000, \r\nline,\tlabel,\tuse,\tnormalize,\t";
    wide += QByteArray("p,\t").repeated(999996) + "\r\n.\r\n";
    QByteArray lines = ", \r\n250000, 4, \r\nline,\tlabel,\tuse,\tnormalize,\t\r\n";
    for (int r = 1; r < 250000; ++r) lines += QByteArray::number(r) + ",\t,\t0,\t0,\t\r\n";
    lines += ".\r\n";
    const struct {
        const char* name;
        QByteArray bytes;
        QString message;
    } cases[] = {
        {"wide.gmm", withContrasts(wide),
         "Block \"Pred. Contrast C\" has 0 lines and 1000000 columns; a contrast grid of "
         "predictors has at most 10000 lines and 104 columns (line, label, use, normalize and one "
         "per predictor, up to 100)."},
        {"long.gmm", withContrasts(lines),
         "Block \"Pred. Contrast C\" has 249999 lines and 4 columns; a contrast grid of "
         "predictors has at most 10000 lines and 104 columns (line, label, use, normalize and one "
         "per predictor, up to 100)."},
    };
    const auto peakKilobytes = [] {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return static_cast<qint64>(usage.ru_maxrss);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = Path(c.name);
        ASSERT_TRUE(WriteAll(path, c.bytes));
        const qint64 before = peakKilobytes();
        dialogs.messages.clear();
        dialogs.QueueFileAnswer(path);
        window->MenuAction(CGLMMExplorer::kLoad)->trigger();
        const qint64 grown = peakKilobytes() - before;
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(dialogs.messages[0].text,
                  "The model could not be loaded from \"" + path + "\":\n" + c.message);
        EXPECT_EQ(Row(1), design);
        EXPECT_EQ(window->ModelFile(), good);
        // The file's bytes and room to spare (the sanitizer's shadow of them
        // included); nowhere near a grid cell per text.
        EXPECT_LT(grown * 1024, 3 * c.bytes.size()) << grown << " kB";
    }
}

// A predictor contrast grid over 100 predictors, loaded some lines short
// of its limit, grows by "Add contrast" to the limit, each click reaching
// the grid's cells of the lines it changes and no others; then it refuses.
// Typing on its last line reaches that line only.
// Save As reads no cell of the grid; a small model loaded after it reaches
// its cells only to drop them; the saved grid loads back whole, and
// one line more is refused in the unit the refusal to grow counts in.
// (Each of these had read or written the whole grid of a million cells,
// some of them several times.)
TEST_F(ExplorerDialog, AContrastGridGrowsToItsLimitAndLoadsBack) {
    ExplorerModel big(2, 100, 1);
    while (big.predContrasts.Rows() - 1 < kMaxContrastLines - 10) big.predContrasts.AddContrast();
    std::string bytes;
    ASSERT_FALSE(big.Save(&bytes));
    const QString start = Path("start.gmm");
    ASSERT_TRUE(WriteAll(start, QByteArray::fromStdString(bytes)));
    dialogs.QueueFileAnswer(start);
    window->MenuAction(CGLMMExplorer::kLoad)->trigger();
    ASSERT_TRUE(dialogs.messages.empty()) << dialogs.messages[0].text.toStdString();
    ClickTab(CGLMMExplorer::kPredContrast);
    CGLMM_In_CMat* form = window->PredContrastForm();
    CGridCtrl* grid = form->ContrastView()->Grid();
    ASSERT_EQ(grid->GetColumnCount(), 104);
    QWidget* add = form->Button(CGLMM_In_ContrastForm::kAddContrastButton);

    // A cell is reached a few times (written, styled, measured); a dozen
    // times each is the most a changed line may cost.
    constexpr int kReachesPerCell = 12;
    int clicks = 0;
    while (dialogs.messages.empty()) {
        const int rows = grid->GetRowCount();
        const long long touched = grid->CellsTouched();
        const long long refreshed = window->Document().predContrasts.RowsRefreshed();
        QTest::mouseClick(add, Qt::LeftButton);
        if (!dialogs.messages.empty()) {
            EXPECT_EQ(grid->GetRowCount(), rows);
            EXPECT_EQ(grid->CellsTouched(), touched);
            break;
        }
        ++clicks;
        const int changed = grid->GetRowCount() - rows + 1;  // those added and the new label's
        EXPECT_LE(grid->CellsTouched() - touched, kReachesPerCell * 104LL * changed) << clicks;
        EXPECT_LE(window->Document().predContrasts.RowsRefreshed() - refreshed, changed);
        ASSERT_LT(clicks, 100);
    }
    EXPECT_GE(clicks, 40);
    EXPECT_EQ(grid->GetRowCount(), kMaxContrastLines + 1);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text,
              "A contrast grid holds at most 10000 lines, and this one has no line left for "
              "another contrast after a blank line.");
    // Typing on the last line (the grid scrolled there first) reaches that
    // row's cells only, and what is typed is saved.
    grid->EnsureVisible(kMaxContrastLines, 1);
    for (int col : {5, 1}) {
        const long long touched = grid->CellsTouched();
        TypeIntoCell(kMaxContrastLines, col, col == 1 ? "far" : "7");
        EXPECT_LE(grid->CellsTouched() - touched, kReachesPerCell * 104LL) << col;
    }
    const ModelFileGrids full = window->Document().ToFileGrids();
    EXPECT_EQ(full.predContrasts(kMaxContrastLines, 1), L"far");
    EXPECT_EQ(full.predContrasts(kMaxContrastLines, 5), L"7");

    const QString saved = Path("full.gmm");
    const long long beforeSave = grid->CellsTouched();
    dialogs.QueueFileAnswer(saved);
    window->MenuAction(CGLMMExplorer::kSaveAs)->trigger();
    EXPECT_EQ(grid->CellsTouched(), beforeSave);
    EXPECT_EQ(dialogs.messages.size(), 1u);

    const QString small = Path("small.gmm");
    ASSERT_TRUE(WriteAll(small, Bytes(TwoGroupModel())));
    const long long cells = static_cast<long long>(grid->GetRowCount()) * grid->GetColumnCount();
    const long long beforeSmall = grid->CellsTouched();
    dialogs.QueueFileAnswer(small);
    window->MenuAction(CGLMMExplorer::kLoad)->trigger();
    EXPECT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(grid->GetRowCount(), TwoGroupModel().predContrasts.rows());
    // A cell dropped is reached twice (its selection, its state).
    EXPECT_LE(grid->CellsTouched() - beforeSmall, 2 * cells + 1000);

    dialogs.QueueFileAnswer(saved);
    window->MenuAction(CGLMMExplorer::kLoad)->trigger();
    ASSERT_EQ(dialogs.messages.size(), 1u) << dialogs.messages.back().text.toStdString();
    EXPECT_EQ(grid->GetRowCount(), kMaxContrastLines + 1);
    EXPECT_TRUE(window->Document().ToFileGrids() == full);

    ModelFileGrids beyond = full;
    beyond.predContrasts.ResizeKeeping(kMaxContrastLines + 2, 104, L"0");
    const QString longer = Path("beyond.gmm");
    ASSERT_TRUE(WriteAll(longer, Bytes(beyond)));
    dialogs.QueueFileAnswer(longer);
    window->MenuAction(CGLMMExplorer::kLoad)->trigger();
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages[1].text,
              "The model could not be loaded from \"" + longer +
                  "\":\nBlock \"Pred. Contrast C\" has 10001 lines and 104 columns; a contrast "
                  "grid of predictors has at most 10000 lines and 104 columns (line, label, use, "
                  "normalize and one per predictor, up to 100).");
    EXPECT_EQ(grid->GetRowCount(), kMaxContrastLines + 1);
    EXPECT_EQ(window->ModelFile(), saved);
}

// Loading over changes never saved asks first; the file dialogs open in
// the home folder, then in the folder of the last model loaded or saved.
TEST_F(ExplorerDialog, LoadAsksBeforeDroppingChangesAndRemembersTheFolder) {
    const QString path = Path("two groups.gmm");
    ASSERT_TRUE(WriteAll(path, Bytes(TwoGroupModel())));
    EXPECT_FALSE(window->HasUnsavedChanges());
    TypeIntoCell(1, 1, "1");
    EXPECT_TRUE(window->HasUnsavedChanges());

    dialogs.QueueMessageAnswer(platform::MessageAnswer::Cancel);
    window->MenuAction(CGLMMExplorer::kLoad)->trigger();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text,
              "The model has changes that were not saved.\nSave them first?");
    EXPECT_TRUE(dialogs.fileQuestions.empty());
    EXPECT_EQ(Text(1, 1), "1");

    dialogs.QueueMessageAnswer(platform::MessageAnswer::No);
    dialogs.QueueFileAnswer(path);
    window->MenuAction(CGLMMExplorer::kLoad)->trigger();
    ASSERT_EQ(dialogs.fileQuestions.size(), 1u);
    EXPECT_EQ(dialogs.fileQuestions[0].request.folder, QDir::homePath());
    EXPECT_EQ(Text(1, 0), "g1");
    EXPECT_FALSE(window->HasUnsavedChanges());

    // Nothing changed since: no question; the dialog opens where the model was.
    window->MenuAction(CGLMMExplorer::kLoad)->trigger();
    EXPECT_EQ(dialogs.messages.size(), 2u);
    ASSERT_EQ(dialogs.fileQuestions.size(), 2u);
    EXPECT_EQ(dialogs.fileQuestions[1].request.folder, QFileInfo(path).absolutePath());

    // Yes saves first, into the loaded file.
    TypeIntoCell(1, 0, "group 1");
    dialogs.QueueMessageAnswer(platform::MessageAnswer::Yes);
    window->MenuAction(CGLMMExplorer::kLoad)->trigger();
    EXPECT_TRUE(ReadAll(path).contains("group 1"));
    EXPECT_FALSE(window->HasUnsavedChanges());
}
