// The one-proportion panel refusing a base proportion its mode has no value
// for, as a user meets it: test 602 chosen, "Determine =>", the mode "Odds
// ratio" clicked (or "Ratio P2/P1" with the argument "ratio"), 0 typed into
// P1 and "Calculate and transfer to main window" clicked. The whole screen
// is saved while the message box is up; then the box is closed and the
// texts of P1, of the mode chosen and of the main window's constant
// proportion are printed, to show that the text stayed as typed and nothing
// was transferred.
// Usage (on an X display with a window manager, e.g. xvfb-run with openbox):
//   base_refused_shot out.png [ratio]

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
#include <cstring>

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
        std::fprintf(stderr, "usage: %s out.png [ratio]\n", argv[0]);
        return 2;
    }
    const int mode = argc > 2 && std::strcmp(argv[2], "ratio") == 0 ? 1 : 2;
    auto application = platform::CreateApplication(argc, argv);
    CQuorixNTApp app;
    if (!app.InitInstance()) return 1;
    CMainFrame* frame = app.MainFrame();
    Settle(800);
    if (!frame->SelectTest(kProportionTestId)) return 1;
    CQuorixMainCompForm* form = frame->EditFieldForm();
    QTest::mouseClick(form->Button(form_tables::DetermineButtonId(form->EffectSizeRow())),
                      Qt::LeftButton);
    Settle(1000);
    CDrawerWnd* drawer = frame->EffectSizeDrawer();
    auto* panel = drawer ? dynamic_cast<CEffProportionsForm*>(drawer->Panel(0)) : nullptr;
    if (!panel) return 1;
    QAbstractButton* radio = panel->Button(CEffProportionsForm::kModeIds[mode]);
    QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(6, radio->height() / 2));
    QLineEdit* p1 = panel->Edit(CEffProportionsForm::kP1Id);
    QTest::mouseClick(p1, Qt::LeftButton);
    QTest::keyClick(p1, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(p1, QStringLiteral("0"));
    Settle(300);
    const Property* constant = frame->FindParameter(ParameterNames[kConstantProportionId]);
    const std::string before = constant ? constant->text : "<none>";
    bool saved = false;
    bool boxShown = false;
    QTimer::singleShot(1500, [&] {
        saved =
            QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromLocal8Bit(argv[1]));
        if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            boxShown = true;
            box->reject();
        }
    });
    // P1 checks itself as the mouse goes down on the button and takes the
    // focus; the message box, modal, takes the release.
    QAbstractButton* transfer = panel->Button(CEffectSizePanel::kTransferButtonId);
    QTest::mousePress(transfer, Qt::LeftButton);
    if (boxShown) {
        transfer->setDown(false);
    } else {
        QTest::mouseRelease(transfer, Qt::LeftButton);
    }
    Settle(300);
    constant = frame->FindParameter(ParameterNames[kConstantProportionId]);
    std::printf(
        "%s; P1 \"%s\", mode %s still chosen: %s, main window constant proportion \"%s\" "
        "(before \"%s\")\n",
        saved ? "saved" : "not saved", p1->text().toUtf8().constData(),
        mode == 1 ? "ratio" : "odds ratio", radio->isChecked() ? "yes" : "no",
        constant ? constant->text.c_str() : "<none>", before.c_str());
    return saved ? 0 : 1;
}
