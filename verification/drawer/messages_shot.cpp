// Message boxes as a user meets them, each saved with the whole screen: the
// binomial test's input error for an effect that leads past a proportion of
// 1 (constant proportion 0.8, g 0.2), the drawer's refusal of "1,5" typed as
// the repeated-measures panel's SD, and, given a third file, the note of a
// distribution plot that cannot be drawn (the F test of a linear multiple
// regression, Post hoc at N 1e8).
// Usage (on an X display with a window manager, e.g. xvfb-run with openbox):
//   messages_shot main.png drawer.png [plot.png]

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <cstdio>

#include "analysis/ids.h"
#include "app/drawer/drawer_wnd.h"
#include "app/forms/form_tables.h"
#include "app/forms/main_comp_form.h"
#include "app/forms/selection_form.h"
#include "app/frame/main_frame.h"
#include "app/frame/quorix_app.h"
#include "app/panels/effect_size_panel.h"
#include "app/panels/rm_forms.h"
#include "platform/environment.h"
#include "verification/shot_support.h"

namespace {

// Saves the screen once a message box is up, then closes the box.
void ShootTheBox(const char* path, bool* saved) {
    QTimer::singleShot(1500, [path, saved] {
        *saved = QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromLocal8Bit(path));
        if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) box->reject();
    });
}

bool SetInput(CQuorixMainCompForm* form, const QString& label, const QString& text) {
    for (int row = 0; row < form_tables::kRowCount; ++row) {
        if (form->ControlText(form_tables::InputLabelId(row)) != label) continue;
        form->SetControlText(form_tables::InputEditId(row), text);
        return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s main.png drawer.png [plot.png]\n", argv[0]);
        return 2;
    }
    auto application = platform::CreateApplication(argc, argv);
    CQuorixNTApp app;
    if (!app.InitInstance()) return 1;
    CMainFrame* frame = app.MainFrame();
    Settle(800);
    if (!frame->SelectTest(kProportionTestId)) return 1;
    CQuorixMainCompForm* form = frame->EditFieldForm();
    if (!SetInput(form, "Constant proportion", "0.8") || !SetInput(form, "Effect size g", "0.2"))
        return 1;
    Settle(300);
    bool mainSaved = false;
    ShootTheBox(argv[1], &mainSaved);
    frame->OnCalculate();
    Settle(300);

    if (!frame->SelectTest(kRepeatedBetweenTestId)) return 1;
    form = frame->EditFieldForm();
    form->Button(form_tables::DetermineButtonId(form->EffectSizeRow()))->click();
    Settle(1000);
    CDrawerWnd* drawer = frame->EffectSizeDrawer();
    auto* omni = drawer ? dynamic_cast<CEff_F_RMM_Omni*>(drawer->Panel(1)) : nullptr;
    if (!omni) return 1;
    omni->Edit(CEff_F_RMM_Omni::kSigmaId)->setText("1,5");
    bool drawerSaved = false;
    ShootTheBox(argv[2], &drawerSaved);
    omni->Button(CEffectSizePanel::kCalculateButtonId)->click();
    Settle(300);
    std::printf("%s %s\n", mainSaved ? "saved" : "not saved", drawerSaved ? "saved" : "not saved");
    if (!(mainSaved && drawerSaved)) return 1;
    if (argc < 4) return 0;
    drawer->close();
    if (!frame->SelectTest(kRegressionR2TestId)) return 1;
    // Post hoc chosen in the list of analysis types, as a user does.
    QComboBox* types = frame->TestSelectionForm()->List(CTestSelectCompForm::kTypeList);
    for (int i = 0; i < static_cast<int>(frame->AnalysisTypes().size()); ++i) {
        if (static_cast<PropertyLong*>(frame->AnalysisTypes()[i])->GetValue() == kPostHoc) {
            types->setCurrentIndex(i);
            emit types->activated(i);
        }
    }
    if (frame->CurrentAnalysis() != kPostHoc) return 1;
    form = frame->EditFieldForm();
    if (!SetInput(form, "Total sample size", "1e8")) return 1;
    Settle(300);
    bool plotSaved = false;
    ShootTheBox(argv[3], &plotSaved);
    frame->OnCalculate();
    Settle(300);
    std::printf("%s\n", plotSaved ? "saved" : "not saved");
    return plotSaved ? 0 : 1;
}
