// A text typed into the drawer and left without Enter, as a user meets it
// when the drawer opens again: test 201 chosen, "Determine =>", "n1 != n2"
// chosen, -1 typed into "SD σ within each group", the drawer closed with
// Esc (Enter never pressed), "Determine =>" again. The whole screen is
// saved while the message box is up, and once more, into the second file
// if one is named, after the box is closed; the messages shown, the text of
// the field and the main window's effect size are printed, to show that the
// field was reported once, in Enter's words, its text kept, and nothing
// transferred.
// Usage (on an X display with a window manager, e.g. xvfb-run with openbox,
// as verification/drawer/run_shot.sh starts one):
//   reopen_typed_shot drawer-reopened-typed-refused.png drawer-reopened-typed-kept.png

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPixmap>
#include <QScreen>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <memory>

#include "analysis/ids.h"
#include "app/drawer/drawer_wnd.h"
#include "app/forms/form_tables.h"
#include "app/forms/main_comp_form.h"
#include "app/frame/main_frame.h"
#include "app/frame/quorix_app.h"
#include "app/panels/two_groups_form.h"
#include "platform/dialogs.h"
#include "platform/environment.h"
#include "verification/shot_support.h"

namespace {

// The real message boxes, each text noted as it is shown.
class NotedMessages : public platform::MessageBoxService {
  public:
    platform::MessageAnswer Show(QWidget* parent, const QString& text, const QString& caption,
                                 platform::MessageIcon icon,
                                 platform::MessageButtons buttons) override {
        texts.append(text);
        return real->Show(parent, text, caption, icon, buttons);
    }
    std::unique_ptr<platform::MessageBoxService> real;
    QStringList texts;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s out.png [after.png]\n", argv[0]);
        return 2;
    }
    auto application = platform::CreateApplication(argc, argv);
    CQuorixNTApp app;
    if (!app.InitInstance()) return 1;
    auto noting = std::make_unique<NotedMessages>();
    NotedMessages* noted = noting.get();
    noted->real = platform::SetMessageBoxService(std::move(noting));
    CMainFrame* frame = app.MainFrame();
    Settle(800);
    if (!frame->SelectTest(kTwoMeansTestId)) return 1;
    CQuorixMainCompForm* form = frame->EditFieldForm();
    QAbstractButton* determine =
        form->Button(form_tables::DetermineButtonId(form->EffectSizeRow()));
    const QString mainBefore = form->ControlText(form_tables::InputEditId(form->EffectSizeRow()));
    QTest::mouseClick(determine, Qt::LeftButton);
    Settle(1000);
    const int sdId = CEff_T_2Groups_Form::kFieldIds[effectsize::two_group_means::kSd];
    CDrawerWnd* drawer = frame->EffectSizeDrawer();
    CEffectSizePanel* panel = drawer ? dynamic_cast<CEffectSizePanel*>(drawer->Panel(0)) : nullptr;
    if (!panel) return 1;
    QAbstractButton* unequal = panel->Button(CEff_T_2Groups_Form::kUnequalRadioId);
    QTest::mouseClick(unequal, Qt::LeftButton, {}, QPoint(6, unequal->height() / 2));
    QLineEdit* sd = panel->Edit(sdId);
    QTest::mouseClick(sd, Qt::LeftButton);
    QTest::keyClick(sd, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(sd, QStringLiteral("-1"));
    Settle(300);
    QTest::keyClick(sd, Qt::Key_Escape);
    Settle(800);
    if (frame->EffectSizeDrawer()) return 1;
    const int whileClosed = static_cast<int>(noted->texts.size());

    bool saved = false;
    QTimer::singleShot(1500, [&] {
        saved =
            QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromLocal8Bit(argv[1]));
        if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) box->reject();
    });
    QTest::mouseClick(determine, Qt::LeftButton);
    Settle(1000);
    drawer = frame->EffectSizeDrawer();
    panel = drawer ? dynamic_cast<CEffectSizePanel*>(drawer->Panel(0)) : nullptr;
    if (!panel) return 1;
    if (argc > 2)
        saved = saved && QGuiApplication::primaryScreen()->grabWindow(0).save(
                             QString::fromLocal8Bit(argv[2]));
    std::printf("%s; %d message(s) before reopening, %d on reopening:\n",
                saved ? "saved" : "not saved", whileClosed,
                static_cast<int>(noted->texts.size()) - whileClosed);
    for (int i = whileClosed; i < noted->texts.size(); ++i)
        std::printf("  \"%s\"\n", noted->texts[i].toUtf8().constData());
    std::printf(
        "SD field \"%s\", focused %s, effect size \"%s\"; main window's effect size \"%s\" "
        "(before \"%s\")\n",
        panel->ControlText(sdId).toUtf8().constData(),
        QApplication::focusWidget() == panel->Edit(sdId) ? "yes" : "no",
        panel->ControlText(CEffectSizePanel::kEffectSizeId).toUtf8().constData(),
        form->ControlText(form_tables::InputEditId(form->EffectSizeRow())).toUtf8().constData(),
        mainBefore.toUtf8().constData());
    return saved ? 0 : 1;
}
