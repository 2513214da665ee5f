// The two-proportions panel refusing a negative ratio, as a user meets it:
// test 606 chosen, "Determine =>", the mode "ratio P1/P2" clicked, -1 typed
// into its field and "Calculate and transfer to main window" clicked. The
// whole screen is saved while the message box is up; then the box is closed
// and the texts of the value field and of the main window's p1 are printed,
// to show that the text stayed as typed and nothing was transferred.
// Usage (on an X display with a window manager, e.g. xvfb-run with openbox):
//   ratio_refused_shot out.png

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <cstdio>

#include "analysis/ids.h"
#include "analysis/parameter_names.h"
#include "analysis/property.h"
#include "app/drawer/drawer_wnd.h"
#include "app/forms/form_tables.h"
#include "app/forms/main_comp_form.h"
#include "app/frame/main_frame.h"
#include "app/frame/quorix_app.h"
#include "app/panels/proportions_form.h"
#include "platform/environment.h"
#include "verification/shot_support.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s out.png\n", argv[0]);
        return 2;
    }
    auto application = platform::CreateApplication(argc, argv);
    CQuorixNTApp app;
    if (!app.InitInstance()) return 1;
    CMainFrame* frame = app.MainFrame();
    Settle(800);
    if (!frame->SelectTest(kFisherTestId)) return 1;
    CQuorixMainCompForm* form = frame->EditFieldForm();
    QTest::mouseClick(form->Button(form_tables::DetermineButtonId(form->EffectSizeRow())),
                      Qt::LeftButton);
    Settle(1000);
    CDrawerWnd* drawer = frame->EffectSizeDrawer();
    auto* panel = drawer ? dynamic_cast<CEffProportionsForm*>(drawer->Panel(0)) : nullptr;
    if (!panel) return 1;
    QAbstractButton* ratio = panel->Button(CEffProportionsForm::kModeIds[1]);
    QTest::mouseClick(ratio, Qt::LeftButton, {}, QPoint(6, ratio->height() / 2));
    QLineEdit* value = panel->Edit(CEffProportionsForm::kValueId);
    QTest::mouseClick(value, Qt::LeftButton);
    QTest::keyClick(value, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(value, QStringLiteral("-1"));
    Settle(300);
    bool saved = false;
    QTimer::singleShot(1500, [&] {
        saved =
            QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromLocal8Bit(argv[1]));
        if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) box->reject();
    });
    QTest::mouseClick(panel->Button(CEffectSizePanel::kTransferButtonId), Qt::LeftButton);
    Settle(300);
    const Property* p1 = frame->FindParameter(ParameterNames[kProportionP1Id]);
    std::printf("%s; value field \"%s\", P1 \"%s\", main window p1 \"%s\"\n",
                saved ? "saved" : "not saved", value->text().toUtf8().constData(),
                panel->ControlText(CEffProportionsForm::kP1Id).toUtf8().constData(),
                p1 ? p1->text.c_str() : "<none>");
    return saved ? 0 : 1;
}
