/*
 * Builds and runs the X-Y plot window: a form built from a dialog template, with a Graph/Table tab
 * bar over one shared area and the plot parameters below it, all inside a scroller that fits the
 * screen. The form's control events reach OnControl, which writes each choice into the shared
 * PlotSettings. "Draw plot" or Enter runs OnDrawPlot. It reads and validates the edit fields,
 * takes the numerics claim, and runs BuildSeries on the worker while the form is disabled and
 * messages are pumped. The outcome leads to a message, a notice in the area, or a valid plot for
 * the graph view and table. Resizes move the parameters by what the form gained and keep the area
 * within the horizontally scrolled view.
 */
#include "app/xyplot/xy_plot_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>
#include <cfenv>
#include <cmath>
#include <cstdio>
#include <optional>

#include "app/compute/numerics_claim.h"
#include "app/widgets/ui_helpers.h"
#include "app/xyplot/table_title.h"
#include "app/xyplot/xy_plot_graph.h"
#include "app/xyplot/xy_plot_settings.h"
#include "app/xyplot/xy_plot_view.h"
#include "numerics/cancel.h"
#include "platform/dialogs.h"
#include "platform/environment.h"
#include "platform/screen_fit.h"
#include "ui/grid/grid_ctrl.h"
#include "ui/grid/grid_types.h"

using namespace xy_plot_ids;
using platform::ControlKind;

namespace {

// Appends one control to the template; style defaults to none and drop-down items to an empty
// list.
void Add(platform::DialogTemplate& t, int id, ControlKind kind, const char* caption,
         platform::DialogRect rect, unsigned style = platform::kStyleNone,
         std::vector<std::string> items = {}) {
    t.controls.push_back({id, kind, caption, rect, style, std::move(items)});
}

// The form's edit fields by the number Validate gives them.
constexpr int kFieldIds[] = {kXFrom, kXStep, kXTo, kLayerFrom, kLayerStep, kConstantValue};

// The caller's floating-point environment comes back, flags cleared.
class FloatingPointGuard {
  public:
    // The computation starts with no exception flags raised, so flags found afterwards come only
    // from the guarded code.
    FloatingPointGuard() {
        std::fegetenv(&saved_);
        std::feclearexcept(FE_ALL_EXCEPT);
    }
    ~FloatingPointGuard() {
        // fesetenv also brings back the flags that were raised when the guard was made; clearing
        // them afterwards returns the caller's modes with no flags set.
        std::fesetenv(&saved_);
        std::feclearexcept(FE_ALL_EXCEPT);
    }
    // Copying is deleted because each copy's destructor would restore the saved environment again.
    FloatingPointGuard(const FloatingPointGuard&) = delete;
    FloatingPointGuard& operator=(const FloatingPointGuard&) = delete;

  private:
    std::fenv_t saved_;
};

// The form built from PlotWindowForm; it adds nothing but its size hint and forwarding every
// control event to the owning window.
class CPlotForm : public CFormViewEx {
  public:
    explicit CPlotForm(CPlotAndTable* window) : CFormViewEx(PlotWindowForm()), window_(window) {}
    // The window's natural size holds the form at its design size; the
    // minimum size says how far the graph may give up height.
    QSize sizeHint() const override { return GetDesignSize(); }

  protected:
    // Every event goes to OnControl, which drops them while a computation runs or before the graph
    // view exists.
    void OnControlEvent(int id, platform::ControlEvent event) override {
        window_->OnControl(id, event);
    }

  private:
    CPlotAndTable* window_;
};

}  // namespace

// Controls that depend on other choices start hidden: the value-label box, digits area and digits
// label, the layer step pair, and the progress area. UpdateValueControls, UpdateLayerControls and
// OnDrawPlot show them when they apply.
platform::DialogTemplate PlotWindowForm() {
    platform::DialogTemplate t;
    t.id = 154;
    t.width = 520;
    t.height = 334;
    // The same four names fill all four role lists here, but the constructor's FillRoleCombos
    // clears them and refills each list from the settings' own names.
    const std::vector<std::string> roles = {"Power (1-b) error prob", "a error probability",
                                            "Effect size", "Sample Size"};
    Add(t, kTabs, ControlKind::TabBar, "", {7, 4, 506, 14});
    Add(t, kArea, ControlKind::Area, "", {7, 18, 506, 204});
    Add(t, kParametersGroup, ControlKind::GroupBox, "Plot Parameters", {7, 225, 506, 106});
    Add(t, kYLabel, ControlKind::Label, "Plot (on y axis)", {14, 239, 58, 10});
    Add(t, kYCombo, ControlKind::DropDownList, "", {74, 238, 112, 80}, platform::kStyleNone, roles);
    Add(t, kMarkers, ControlKind::CheckBox, "with markers", {194, 238, 62, 12});
    Add(t, kValueLabels, ControlKind::CheckBox, "and displaying the values in the plot",
        {258, 238, 142, 12}, platform::kHidden);
    Add(t, kDigits, ControlKind::Area, "", {402, 238, 26, 12}, platform::kHidden);
    Add(t, kDigitsLabel, ControlKind::Label, "digits", {431, 239, 26, 10}, platform::kHidden);
    Add(t, kXLabel, ControlKind::Label, "as a function of", {14, 257, 58, 10});
    Add(t, kXCombo, ControlKind::DropDownList, "", {74, 256, 112, 80}, platform::kStyleNone, roles);
    Add(t, 1154, ControlKind::Label, "from", {194, 257, 20, 10});
    Add(t, kXFrom, ControlKind::Edit, "", {216, 256, 42, 12});
    Add(t, 1155, ControlKind::Label, "in steps of", {264, 257, 40, 10});
    Add(t, kXStep, ControlKind::Edit, "", {306, 256, 42, 12});
    Add(t, 1156, ControlKind::Label, "through to ", {354, 257, 42, 10});
    Add(t, kXTo, ControlKind::Edit, "", {398, 256, 42, 12});
    Add(t, 1157, ControlKind::Label, "Plot", {14, 275, 18, 10});
    // Entry index = curve count - 1; the constructor and OnControl convert with that rule in both
    // directions.
    Add(t, kCurveCount, ControlKind::DropDownList, "", {34, 274, 30, 120}, platform::kStyleNone,
        {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"});
    Add(t, 1158, ControlKind::Label, "graph(s)", {67, 275, 36, 10});
    Add(t, kShowLabel, ControlKind::Label, "Show", {194, 275, 20, 10});
    // Index 0 means interpolateOnly is true and index 1 means false, as OnControl, SetShowEntry
    // and the constructor read it.
    Add(t, kShow, ControlKind::DropDownList, "", {216, 274, 132, 40}, platform::kStyleNone,
        {"interpolating points", "calculating intermediate points"});
    Add(t, kLayerLabel, ControlKind::Label, "with", {14, 293, 58, 10});
    Add(t, kLayerCombo, ControlKind::DropDownList, "", {74, 292, 112, 80}, platform::kStyleNone,
        roles);
    Add(t, kLayerFromLabel, ControlKind::Label, "at", {194, 293, 20, 10});
    Add(t, kLayerFrom, ControlKind::Edit, "", {216, 292, 42, 12});
    Add(t, kLayerStepLabel, ControlKind::Label, "in steps of", {264, 293, 40, 10},
        platform::kHidden);
    Add(t, kLayerStep, ControlKind::Edit, "", {306, 292, 42, 12}, platform::kHidden);
    Add(t, kConstantLabel, ControlKind::Label, "and", {14, 311, 58, 10});
    Add(t, kConstantCombo, ControlKind::DropDownList, "", {74, 310, 112, 80}, platform::kStyleNone,
        roles);
    Add(t, kConstantValueLabel, ControlKind::Label, "at", {194, 311, 20, 10});
    Add(t, kConstantValue, ControlKind::Edit, "", {216, 310, 42, 12});
    // The progress area stays hidden except while OnDrawPlot runs the worker; the QProgressBar is
    // created as its child.
    Add(t, kProgress, ControlKind::Area, "", {354, 294, 86, 10}, platform::kHidden);
    Add(t, kDrawPlot, ControlKind::PushButton, "Draw plot", {448, 290, 58, 16});
    return t;
}

CPlotAndTable::CPlotAndTable(PlotSettings* settings, mathtext::LabelFontSets* fonts,
                             QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      settings_(settings),
      fonts_(fonts) {
    setWindowTitle(QString::fromLatin1(xy_plot_messages::kCaption));
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    BuildMenu();
    layout->setMenuBar(menu_);
    form_ = new CPlotForm(this);
    // The design size is the base from which FollowFormSize measures how much the form has grown.
    form_->Create(this, QPoint(0, 0), kFormVisible);
    formSize_ = form_->GetDesignSize();
    // On a screen too low for the window the graph gives up height, down to
    // what a plot with its titles and axis needs to be read; the parameters
    // and "Draw plot" below it scroll instead of taking more.
    const int graphHeight = form_->Control(kArea)->height();
    // Example: with a 300-pixel graph area and a readable height of 200 pixels, the form may
    // shrink by 100 pixels; if the readable height exceeds the area, max(0, …) keeps the minimum
    // at the design height.
    const int readable = static_cast<int>(
        std::ceil(XYPlotGraph::kReadableGraphHeight * form_->logicalDpiX() / 72.0));
    form_->setMinimumSize(formSize_.width(),
                          formSize_.height() - std::max(0, graphHeight - readable));
    scroller_ = new platform::ScreenScroller(form_, this);
    layout->addWidget(scroller_);

    auto* tabs = static_cast<QTabBar*>(form_->Control(kTabs));
    tabs->addTab(QStringLiteral("Graph"));
    tabs->addTab(QStringLiteral("Table"));

    QWidget* area = form_->Control(kArea);
    // Horizontal scrolling is off, so the graph always fits the area's width; LayoutArea turns the
    // vertical bar on only when the plot needs more height.
    graphScroller_ = new QScrollArea(area);
    graphScroller_->setFrameShape(QFrame::NoFrame);
    graphScroller_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The callback reads the window's state on each call, so toggling markers or digits only needs
    // a repaint, never a push to the view. The view gets no parent here because setWidget makes
    // the scroll area its parent.
    graphView_ = new CPlotGraphView(
        [this] {
            XYPlotOptions options;
            options.plotValid = PlotValid();
            options.markers = MarkersShown();
            options.valueLabels = ValueLabelsShown();
            options.digits = ValueDigits();
            return options;
        },
        fonts_, nullptr);
    graphScroller_->setWidget(graphView_);
    graphView_->SetSettings(settings_);
    tablePane_ = new QWidget(area);
    tableTitle_ = new CTableTitle(fonts_, tablePane_);
    table_ = new CGridCtrl(0, 0, 0, 0, tablePane_);
    // The table starts below the title's minimum height; LayoutArea moves it below the heading's
    // actual height.
    table_->Create(QRect(0, CTableTitle::kMinimumHeight, 10, 10), tablePane_, 0);
    table_->SetEditable(false);
    notice_ = new QLabel(area);
    notice_->setAlignment(Qt::AlignCenter);
    notice_->setWordWrap(true);
    notice_->setFont(form_->DialogFont());
    // Clicks pass through the notice to the graph or table beneath it.
    notice_->setAttribute(Qt::WA_TransparentForMouseEvents);
    notice_->hide();
    LayoutArea();
    // The base rectangles are taken after the first layout. They hold the design geometry that
    // KeepAreaInView fits into the view and FollowFormSize grows.
    areaBase_ = area->geometry();
    tabsBase_ = form_->Control(kTabs)->geometry();
    QScrollBar* sideways = scroller_->horizontalScrollBar();
    // Scrolling sideways, or a change in the scroll range, places the area and tabs again so they
    // follow the visible part.
    connect(sideways, &QScrollBar::valueChanged, this, [this] { KeepAreaInView(); });
    connect(sideways, &QScrollBar::rangeChanged, this, [this] { KeepAreaInView(); });

    // The range is 0 to 100 because the progress callback in OnDrawPlot posts whole percentages.
    progress_ = new QProgressBar(form_->Control(kProgress));
    progress_->setRange(0, 100);
    progress_->setTextVisible(false);
    progress_->setGeometry(form_->Control(kProgress)->rect());

    digits_ = new QSpinBox(form_->Control(kDigits));
    // 0 to 7 digits with 3 to start, the same 3 that ValueDigits returns while the spin box does
    // not yet exist. A change only repaints, since the graph reads the digits through the options
    // callback.
    digits_->setRange(0, 7);
    digits_->setValue(3);
    digits_->setFont(form_->DialogFont());
    digits_->setGeometry(form_->Control(kDigits)->rect());
    connect(digits_, &QSpinBox::valueChanged, this, [this] { Repaint(); });

    FillRoleCombos();
    // The stored count is clamped into the list's 1 to 10 range before it becomes an index, for
    // example 0 selects index 0 and 12 selects index 9; the setting itself is left as it was.
    form_->List(kCurveCount)->setCurrentIndex(std::clamp(settings_->curveCount, 1, 10) - 1);
    form_->List(kShow)->setCurrentIndex(settings_->interpolateOnly ? 0 : 1);
    SelectRoleCombos();
    WriteFields();
    ShowCurrentTab();
    adjustSize();
    // The window starts at a fixed size; only the View menu's "Resizeable Window" lifts the limit
    // through SetResizable.
    setFixedSize(sizeHint());
    platform::FitToScreen(this, scroller_);
    // Fitted again once the window manager has framed the window.
    platform::KeepOnScreen(this, [this] {
        platform::FitToScreen(this, scroller_);
        ShowParameters();
    });
    // An application-wide filter sees key events of every widget and the resizes of the form and
    // scroller viewport; eventFilter keeps only those it needs.
    qApp->installEventFilter(this);
}

CPlotAndTable::~CPlotAndTable() {
    qApp->removeEventFilter(this);
    // A worker still running stops at its next look at the flags; the
    // worker's destructor waits for it.
    RequestCancel();
}

// Ids are stored in each action's data so Action can find it again. Every menu refreshes its
// enabled and checked states just before it opens, so they never lag behind plotValid_, computing_
// or resizable_.
void CPlotAndTable::BuildMenu() {
    menu_ = new QMenuBar(this);
    auto add = [this](QMenu* menu, int id, const char* text) {
        QAction* action = menu->addAction(QString::fromUtf8(text));
        action->setData(id);
        return action;
    };
    QMenu* file = menu_->addMenu(QStringLiteral("&File"));
    connect(add(file, kSavePlot, "Save Plot ..."), &QAction::triggered, this,
            [this] { graphView_->SaveAsEmf(); });
    connect(add(file, kPrintPlot, "Print Plot ..."), &QAction::triggered, this,
            [this] { graphView_->Print(); });
    file->addSeparator();
    connect(add(file, kExit, "&Exit"), &QAction::triggered, this, &QWidget::close);
    QMenu* edit = menu_->addMenu(QStringLiteral("&Edit"));
    connect(add(edit, kCopyPlot, "Copy Plot"), &QAction::triggered, this,
            [this] { graphView_->CopyToClipboard(); });
    QMenu* view = menu_->addMenu(QStringLiteral("&View"));
    QAction* resizable = add(view, kResizable, "Resizeable Window");
    resizable->setCheckable(true);
    connect(resizable, &QAction::triggered, this, [this](bool on) { SetResizable(on); });
    for (QMenu* menu : {file, edit, view})
        connect(menu, &QMenu::aboutToShow, this, [this] { RefreshActions(); });
    RefreshActions();
}

// Searches only one level deep, the actions of each top-level menu, and returns null for an id no
// action carries.
QAction* CPlotAndTable::Action(int id) const {
    for (QAction* top : menu_->actions()) {
        if (!top->menu()) continue;
        for (QAction* action : top->menu()->actions())
            if (action->data().toInt() == id) return action;
    }
    return nullptr;
}

void CPlotAndTable::RefreshActions() {
    // Save, print and copy need a finished plot and no computation running.
    const bool shown = plotValid_ && !computing_;
    for (int id : {kSavePlot, kPrintPlot, kCopyPlot})
        if (QAction* action = Action(id)) action->setEnabled(shown);
    if (QAction* action = Action(kResizable)) action->setChecked(resizable_);
}

// ------------------------------------------------------------ controls

void CPlotAndTable::FillRoleCombos() {
    // Each of the four lists gets one entry per parameter, in the order of the settings' names, so
    // a list index equals a parameter's role number.
    const int count = settings_->ParameterCount();
    for (int id : {kYCombo, kXCombo, kLayerCombo, kConstantCombo}) {
        QComboBox* combo = form_->List(id);
        combo->clear();
        for (int p = 0; p < count; ++p) combo->addItem(ToDisplayLabel(settings_->names[p]));
    }
    // The constant row, with its label, list, "at" label and value field, is shown only when there
    // are exactly four parameters, matching ReadFields, which reads the constant only then.
    const bool constant = count == 4;
    for (int id : {kConstantLabel, kConstantCombo, kConstantValueLabel, kConstantValue})
        form_->Control(id)->setVisible(constant);
}

void CPlotAndTable::SelectRoleCombos() {
    const std::pair<int, int> roles[] = {{kYCombo, settings_->yRole},
                                         {kXCombo, settings_->xRole},
                                         {kLayerCombo, settings_->layerRole},
                                         {kConstantCombo, settings_->constantRole}};
    for (const auto& [id, role] : roles) {
        QComboBox* combo = form_->List(id);
        // A role beyond the list clears the selection (-1); for example role 3 with three
        // parameters shows nothing selected.
        combo->setCurrentIndex(role < combo->count() ? role : -1);
    }
}

void CPlotAndTable::WriteFields() {
    // %.7g keeps seven significant digits, so 0.123456789 is written as 0.1234568 and 1e-9 as
    // 1e-09.
    const char* format = "%.7g";
    form_->SetDlgItemDouble(kXFrom, settings_->xFrom, format);
    form_->SetDlgItemDouble(kXStep, settings_->xStep, format);
    form_->SetDlgItemDouble(kXTo, settings_->xTo, format);
    UpdateLayerControls();
    form_->SetDlgItemDouble(kConstantValue, settings_->constantValue, format);
}

void CPlotAndTable::UpdateLayerControls() {
    // With one curve the layer field holds the single layer value after "at". With several it
    // holds the first value after "from", and the step pair appears.
    const bool several = settings_->curveCount > 1;
    form_->SetControlText(kLayerFromLabel, several ? QStringLiteral("from") : QStringLiteral("at"));
    form_->Control(kLayerStepLabel)->setVisible(several);
    form_->Control(kLayerStep)->setVisible(several);
    const char* format = "%.7g";
    form_->SetDlgItemDouble(kLayerFrom,
                            several ? settings_->layerFrom : settings_->layerSingleValue, format);
    form_->SetDlgItemDouble(kLayerStep, settings_->layerStep, format);
}

// The value-label box appears only with markers, and the digits only when both boxes are checked,
// matching what ValueLabelsShown reports.
void CPlotAndTable::UpdateValueControls() {
    const bool markers = MarkersShown();
    form_->Control(kValueLabels)->setVisible(markers);
    const bool values = markers && form_->Button(kValueLabels)->isChecked();
    form_->Control(kDigits)->setVisible(values);
    form_->Control(kDigitsLabel)->setVisible(values);
}

bool CPlotAndTable::MarkersShown() const {
    return form_->Button(kMarkers)->isChecked();
}

bool CPlotAndTable::ValueLabelsShown() const {
    return MarkersShown() && form_->Button(kValueLabels)->isChecked();
}

// Falls back to 3, the spin box's starting value, for any call made before the constructor creates
// it.
int CPlotAndTable::ValueDigits() const {
    return digits_ ? digits_->value() : 3;
}

// While computing, the form's controls are disabled, and changes would alter settings the worker
// is reading.
void CPlotAndTable::OnControl(int id, platform::ControlEvent event) {
    // The tab bar reports its first tab while the window is being built.
    if (computing_ || !graphView_) return;
    using platform::ControlEvent;
    const bool selection = event == ControlEvent::SelectionChanged;
    const bool clicked = event == ControlEvent::Clicked;
    auto index = [&] { return form_->List(id) ? form_->List(id)->currentIndex() : -1; };
    // After any role change, all four lists are selected again and every field is rewritten from
    // the settings, so whatever the setter changed besides this role becomes visible.
    if (selection &&
        (id == kYCombo || id == kXCombo || id == kLayerCombo || id == kConstantCombo)) {
        const int p = index();
        // A list with no selection reports -1, for example while it is being cleared; that leaves
        // the settings untouched.
        if (p < 0) return;
        if (id == kYCombo) settings_->SetYRole(p);
        if (id == kXCombo) settings_->SetXRole(p);
        if (id == kLayerCombo) settings_->SetLayerRole(p);
        if (id == kConstantCombo) settings_->SetConstantRole(p);
        SelectRoleCombos();
        WriteFields();
    } else if (selection && id == kCurveCount) {
        // Index 0 to 9 becomes 1 to 10 curves. A plot already shown is recomputed at once, as for
        // the Show list below.
        settings_->curveCount = index() + 1;
        UpdateLayerControls();
        if (plotValid_) OnDrawPlot();
    } else if (selection && id == kShow) {
        settings_->interpolateOnly = index() == 0;
        if (plotValid_) OnDrawPlot();
    } else if (selection && id == kTabs) {
        // Tab index 1 is "Table"; every other index shows the graph.
        tableShown_ = static_cast<QTabBar*>(form_->Control(kTabs))->currentIndex() == 1;
        ShowCurrentTab();
    } else if (clicked && (id == kMarkers || id == kValueLabels)) {
        UpdateValueControls();
        Repaint();
    } else if (clicked && id == kDrawPlot) {
        OnDrawPlot();
    }
}

// Writes the flag itself as well as the list, so the settings match even when the list's change is
// not handled by OnControl.
void CPlotAndTable::SetShowEntry(int index) {
    QComboBox* show = form_->List(kShow);
    show->setCurrentIndex(index);
    settings_->interpolateOnly = index == 0;
}

// The curve count is taken from its list first because WriteFields chooses the layer fields by it.
// Any plot, notice and table heading are then dropped, and the table is emptied.
void CPlotAndTable::ReloadFromSettings() {
    settings_->curveCount = form_->List(kCurveCount)->currentIndex() + 1;
    FillRoleCombos();
    SelectRoleCombos();
    WriteFields();
    plotValid_ = false;
    ShowNotice(QString());
    graphView_->SetSettings(settings_);
    tableTitle_->SetSettings(nullptr);
    LayoutArea();
    FillTable();
    Repaint();
}

// ------------------------------------------------------------ computing

bool CPlotAndTable::ReadFields() {
    // Fields are read in a fixed order. The x range is stored as a whole; then the layer value or
    // range depends on the curve count, and the constant is read only with four parameters.
    // Settings stored before a failing read stay stored.
    bool ok = true;
    auto read = [&](int id) {
        // After the first failure, later reads return 0 without touching their fields, so only the
        // first bad field ends up selected.
        if (!ok) return 0.0;
        const double v = form_->GetDlgItemDouble(id, "", &ok);
        if (!ok) {
            if (auto* edit = form_->Edit(id)) edit->selectAll();
        }
        return v;
    };
    const double from = read(kXFrom);
    const double step = read(kXStep);
    const double to = read(kXTo);
    if (!ok) return false;
    settings_->SetXRange(from, to, step);
    // With one curve only the layer's first field is read, as a single value; the step field is
    // hidden then and is ignored.
    if (settings_->curveCount < 2) {
        const double v = read(kLayerFrom);
        if (!ok) return false;
        settings_->SetLayerValue(v);
    } else {
        const double layerFrom = read(kLayerFrom);
        const double layerStep = read(kLayerStep);
        if (!ok) return false;
        settings_->SetLayerRange(layerFrom, layerStep);
    }
    if (settings_->ParameterCount() == 4) {
        const double v = read(kConstantValue);
        if (!ok) return false;
        settings_->SetConstantValue(v);
    }
    return true;
}

void CPlotAndTable::OnDrawPlot() {
    if (computing_) return;
    // Held in an optional so that the wait cursor can be dropped before each message box and
    // before the results are shown.
    std::optional<platform::WaitCursor> waitCursor(std::in_place);
    // The old plot, notice and heading are cleared before reading. A bad field or refused claim
    // therefore leaves an empty graph instead of a plot for other values.
    plotValid_ = false;
    ShowNotice(QString());
    tableTitle_->SetSettings(nullptr);
    LayoutArea();
    Repaint();
    if (!ReadFields()) return;
    // Validate returns an index into kFieldIds, or a negative number when all is well; for example
    // 1 selects the x step field.
    const int field = settings_->Validate();
    if (field >= 0) {
        QLineEdit* edit = form_->Edit(kFieldIds[field]);
        if (edit) {
            edit->setFocus(Qt::OtherFocusReason);
            edit->selectAll();
        }
        waitCursor.reset();
        platform::ShowMessage(this, ToDisplayLabel(settings_->message),
                              QString::fromLatin1(calc_messages::kInputError),
                              platform::MessageIcon::Error);
        return;
    }
    // The numerical routines are shared with the main window's calculation
    // and the calculator: one computation at a time.
    NumericsClaim numerics;
    // The claim is held until this function returns, covering the worker's whole run.
    if (!numerics.Held()) {
        waitCursor.reset();
        platform::ShowMessage(this, QString::fromLatin1(xy_plot_messages::kBusy),
                              QString::fromLatin1(calc_messages::kPleaseNote),
                              platform::MessageIcon::Information);
        return;
    }

    // With computing_ set, OnControl and a second OnDrawPlot do nothing. FillTable empties the
    // table, since plotValid_ is already false.
    computing_ = true;
    FillTable();
    // A control that is disabled with the focus hands it on to the next
    // one, which the scroller would scroll into view: the window holds the
    // focus meanwhile, and nothing moves under the user's pointer.
    QPointer<QWidget> focus = QApplication::focusWidget();
    if (focus && form_->isAncestorOf(focus)) setFocus(Qt::OtherFocusReason);
    // States are saved by position in Controls(), and the restore loop indexes the same list, so
    // the list must not change order while the worker runs.
    std::vector<bool> enabled;
    for (QWidget* control : form_->Controls()) {
        enabled.push_back(control->isEnabled());
        // The tab bar, area and progress area stay enabled so the user can switch tabs and watch
        // the progress.
        if (control != form_->Control(kTabs) && control != form_->Control(kArea) &&
            control != form_->Control(kProgress))
            control->setEnabled(false);
    }
    RefreshActions();
    // Both the window's flag and the test's flag are cleared, since RequestCancel sets both.
    cancel_.store(false);
    settings_->test->cancelled.store(false);
    // The worker only posts the progress; the bar is set on this thread.
    QPointer<QProgressBar> bar = progress_;
    // Runs on the worker: the fraction is clamped to 0 to 1 and floored to a percent (0.437 gives
    // 43), then posted to the bar's thread. The QPointer skips the update if the bar is gone. The
    // return value tells the computation whether to stop.
    settings_->progress = [this, bar](double fraction) {
        const int value = static_cast<int>(std::floor(std::clamp(fraction, 0.0, 1.0) * 100));
        QMetaObject::invokeMethod(
            bar.data(),
            [bar, value] {
                if (bar) bar->setValue(value);
            },
            Qt::QueuedConnection);
        return cancel_.load();
    };
    progress_->setValue(0);
    form_->Control(kProgress)->show();

    CalculationWorker::Outcome outcome;
    {
        // The guard spans only the worker's run, so the caller's floating-point environment is
        // back before results are shown.
        FloatingPointGuard floatingPoint;
        PlotSettings* settings = settings_;
        const std::atomic<bool>* cancelled = &cancel_;
        // Run blocks here, but its wait callback pumps messages every 5 ms, so Esc, closing, tab
        // switches and progress updates are still handled. The job reports 1 when BuildSeries
        // succeeds and 0 when it does not.
        outcome = worker_.Run(
            [settings, cancelled] {
                // Loops of the numerical routines that know no test poll this.
                CancelCheck check([cancelled] { return cancelled->load(); });
                // The CancelCheck lives for the whole of BuildSeries, so its polling covers every
                // loop that runs inside it.
                return settings->BuildSeries() ? 1 : 0;
            },
            cancel_,
            [] {
                platform::PumpMessages();
                platform::SleepMilliseconds(5);
            });
    }
    // The callback captures this window, so it is removed as soon as the worker is done.
    settings_->progress = nullptr;
    form_->Control(kProgress)->hide();
    for (size_t i = 0; i < enabled.size(); ++i) form_->Controls()[i]->setEnabled(enabled[i]);
    if (focus && form_->isAncestorOf(focus) && focus->isEnabled())
        focus->setFocus(Qt::OtherFocusReason);
    computing_ = false;
    waitCursor.reset();

    using platform::MessageIcon;
    // A BuildSeries that returns false counts as an interruption, just like an explicit cancel.
    const bool interrupted =
        outcome.cancelled || (outcome.status == WorkerStatus::kFinished && outcome.result == 0);
    // The checks run in order and the first match wins: a pending close, an interruption, a
    // numerical error, another error, then the two cases where no point has an answer. Only the
    // last branch makes the plot valid.
    if (closeAfterComputation_) {
        // The user closed the window meanwhile: no message.
    } else if (interrupted) {
        platform::ShowMessage(this, QString::fromLatin1(xy_plot_messages::kInterrupted),
                              QString::fromLatin1(xy_plot_messages::kInterruptedCaption),
                              MessageIcon::Information);
    } else if (outcome.status == WorkerStatus::kNumericalError) {
        platform::ShowMessage(this, QString::fromLatin1(calc_messages::kMathError),
                              QString::fromLatin1(calc_messages::kMathErrorCaption),
                              MessageIcon::Error);
    } else if (outcome.status == WorkerStatus::kOtherError) {
        platform::ShowMessage(
            this, QString::fromLatin1(calc_messages::kUnknownError) + QLatin1Char('\n'),
            QString::fromLatin1(calc_messages::kUnknownErrorCaption), MessageIcon::Error);
    } else if (!settings_->AnyPointAnswered() && settings_->failedPoints > 0) {
        // Points without an answer are left out; with none left because
        // the computation failed, that is what the user learns.
        platform::ShowMessage(this, QString::fromLatin1(calc_messages::kMathError),
                              QString::fromLatin1(calc_messages::kMathErrorCaption),
                              MessageIcon::Error);
    } else if (!settings_->AnyPointAnswered()) {
        // With none left because no point meets its target, no plot: the
        // window says why where the plot would stand, not in a box over
        // the main window.
        ShowNotice(ToDisplayLabel(settings_->NoPointAnsweredText()));
    } else {
        // The ranges are committed only on success, before the plot is marked valid and handed to
        // the view and table title.
        settings_->CommitRanges();
        plotValid_ = true;
        graphView_->SetSettings(settings_);
        tableTitle_->SetSettings(settings_);
    }
    // Layout comes after the outcome because HeightNeeded depends on plotValid_, which decides the
    // vertical scroll bar.
    LayoutArea();
    FillTable();
    Repaint();
    RefreshActions();
    // The close is deferred through the event loop, so it runs after this function has returned
    // and closeEvent sees computing_ cleared.
    if (closeAfterComputation_) QTimer::singleShot(0, this, &QWidget::close);
}

// Sets both flags: the window's, which the progress callback and CancelCheck read, and the test's
// own, when a test exists.
void CPlotAndTable::RequestCancel() {
    cancel_.store(true);
    if (settings_ && settings_->test) settings_->test->cancelled.store(true);
}

// ------------------------------------------------------------ the table

void CPlotAndTable::FillTable() {
    // Redraw stays off while the table is rebuilt. Column 0 numbers the rows, column 1 holds x
    // from the first curve, and column 2+k holds curve k; row 0 is the header. Three curves of 20
    // points give 5 columns and 21 rows.
    table_->SetRedraw(false);
    table_->DeleteAllItems();
    if (!plotValid_ || settings_->tableCurves.empty()) {
        table_->SetRedraw(true, true);
        return;
    }
    const PlotSettings& s = *settings_;
    const int curves = static_cast<int>(s.tableCurves.size());
    const XYCurve& first = s.tableCurves[0];
    table_->SetColumnCount(curves + 2);
    table_->SetRowCount(static_cast<int>(first.size()) + 1);
    table_->SetFixedRowCount(1);
    table_->SetFixedColumnCount(1);
    auto name = [&](int role) {
        // A role outside 0 to 3 gets an empty heading instead of indexing past the names.
        return role >= 0 && role < 4 ? ToDisplayLabel(s.names[role]) : QString();
    };
    auto number = [](double v) {
        char buffer[64];
        // Six significant digits; the # flag keeps the point and trailing zeros, so 2 prints as
        // "2.00000".
        std::snprintf(buffer, sizeof buffer, "%#.06g", v);
        return QString::fromLatin1(buffer);
    };
    table_->SetItemText(0, 0, QStringLiteral("#"));
    table_->SetItemText(0, 1, name(s.xRole));
    for (int k = 0; k < curves; ++k) {
        QString heading = name(s.yRole);
        // The layer's name and that curve's label go on a second line only when there are several
        // curves.
        if (curves > 1)
            heading += QLatin1Char('\n') + name(s.layerRole) + ToDisplayLabel(s.curveLabels[k]);
        table_->SetItemText(0, 2 + k, heading);
    }
    for (size_t i = 0; i < first.size(); ++i) {
        const int row = static_cast<int>(i) + 1;
        table_->SetItemText(row, 0, QString::number(row));
        table_->SetItemText(row, 1, number(first[i].x));
        for (int k = 0; k < curves; ++k) {
            const XYCurve& curve = s.tableCurves[k];
            // Cells past a curve's end, or holding a point without a valid answer, stay empty.
            if (i < curve.size() && curve[i].valid)
                table_->SetItemText(row, 2 + k, number(curve[i].y));
        }
    }
    // The curve headings take two lines: the plotted parameter, then the layer's value.
    for (int c = 0; c < curves + 2; ++c)
        table_->SetItemFormat(0, c, kFmtCenter | kFmtVCenter | kFmtWordBreak | kFmtNoPrefix);
    table_->AutoSizeRow(0);
    for (int c = 0; c < curves + 2; ++c) table_->AutoSizeColumn(c);
    table_->ExpandLastColumn();
    table_->SetRedraw(true, true);
}

// ------------------------------------------------------------ showing

void CPlotAndTable::ShowCurrentTab() {
    graphScroller_->setVisible(!tableShown_);
    tablePane_->setVisible(tableShown_);
    Repaint();
}

// An empty text hides the notice. raise keeps it above the graph scroller and table pane, which
// share the area.
void CPlotAndTable::ShowNotice(const QString& text) {
    notice_->setText(text);
    notice_->setVisible(!text.isEmpty());
    notice_->raise();
}

// Only the visible tab is repainted; the other redraws when ShowCurrentTab shows it.
void CPlotAndTable::Repaint() {
    if (tableShown_) {
        tableTitle_->update();
        table_->viewport()->update();
    } else {
        graphView_->update();
    }
}

void CPlotAndTable::LayoutArea() {
    QWidget* area = form_->Control(kArea);
    graphScroller_->setGeometry(area->rect());
    // A plot that needs more height than the area has to stay readable, its
    // note included, keeps it: the area scrolls it up and down.
    QSize view = area->size();
    // The needed height is asked again after narrowing by the scroll bar's width, because the
    // layout depends on width. Example: a 600×300 area whose plot needs 380 becomes a view of 600
    // minus the bar's width, and at least 300 high.
    if (graphView_->HeightNeeded(view.width()) > view.height()) {
        graphScroller_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        view.rwidth() -= graphScroller_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr,
                                                              graphScroller_->verticalScrollBar());
        view.setHeight(std::max(view.height(), graphView_->HeightNeeded(view.width())));
    } else {
        graphScroller_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    graphView_->resize(view);
    tablePane_->setGeometry(area->rect());
    notice_->setGeometry(area->rect().adjusted(8, 8, -8, -8));
    // The table starts below the heading's last line, however many it has.
    const int heading = tableTitle_->HeadingHeight();
    // The table takes whatever height is left below the heading.
    tableTitle_->setGeometry(0, 0, area->width(), heading);
    table_->setGeometry(0, heading, area->width(), area->height() - heading);
}

// Turning it on lifts the fixed size but keeps the minimum at least kMinimumWidth by
// kMinimumHeight. Turning it off returns to a fixed size hint. Either way the window is fitted to
// the screen again and the menu check is refreshed.
void CPlotAndTable::SetResizable(bool on) {
    if (on == resizable_) return;
    resizable_ = on;
    if (on) {
        scroller_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        setMinimumSize(std::max(kMinimumWidth, minimumWidth()),
                       std::max(kMinimumHeight, minimumHeight()));
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    } else {
        setMinimumSize(0, 0);
        setFixedSize(sizeHint());
    }
    platform::FitToScreen(this, scroller_);
    ShowParameters();
    RefreshActions();
}

void CPlotAndTable::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    FollowFormSize();
}

void CPlotAndTable::ShowParameters() {
    QWidget* group = form_->Control(kParametersGroup);
    if (!group) return;
    // The layout is activated first so the group's geometry is current before the scroll position
    // is chosen from it.
    if (layout()) layout()->activate();
    // A window narrower than the form opens at its left end, where the
    // parameters are named ("Plot (on y axis)", "as a function of"); one
    // lower than the form shows the parameters down to the group's edge
    // rather than the top of the empty graph.
    const QRect box = group->geometry();
    // The vertical scroll goes to 0, then down just far enough to show one pixel past the group's
    // bottom.
    scroller_->verticalScrollBar()->setValue(0);
    scroller_->ensureVisible(0, box.bottom() + 1, 0, 0);
    scroller_->horizontalScrollBar()->setValue(0);
}

void CPlotAndTable::FollowFormSize() {
    if (!form_) return;
    // The graph area takes what the form gained; the parameters keep their
    // places below it.
    const QSize extra = form_->size() - formSize_;
    // The changes are counted since the last applied growth, not since the design. A form that
    // grows by 40 pixels and then shrinks back moves the lower controls down 40, then up 40.
    const int dx = extra.width() - appliedExtra_.width();
    const int dy = extra.height() - appliedExtra_.height();
    if (dx == 0 && dy == 0) return;
    appliedExtra_ = extra;
    QWidget* area = form_->Control(kArea);
    QWidget* tabs = form_->Control(kTabs);
    const int areaBottom = areaBase_.bottom();
    for (QWidget* control : form_->Controls()) {
        if (control == area || control == tabs) continue;
        // Only controls below the area's old bottom move; the area and tabs are placed by
        // KeepAreaInView from their updated base rectangles.
        if (control->y() > areaBottom) control->move(control->x(), control->y() + dy);
    }
    // The parameters group widens with the form, but its height stays the same.
    if (QWidget* group = form_->Control(kParametersGroup))
        group->resize(group->width() + dx, group->height());
    areaBase_.setSize(areaBase_.size() + QSize(dx, dy));
    tabsBase_.setWidth(tabsBase_.width() + dx);
    KeepAreaInView();
}

void CPlotAndTable::KeepAreaInView() {
    if (!form_ || !scroller_) return;
    const int shift = scroller_->horizontalScrollBar()->value();
    const int view = scroller_->viewport()->width();
    // Example: base left 10 and width 760 in a 500-pixel view gives width 480 at x = 10 + scroll
    // offset, so it moves with the scroll. In a 900-pixel view it keeps width 760 at x = 10.
    auto place = [shift, view](QWidget* control, const QRect& base) {
        // As far from the view's left edge as from the form's, and as wide
        // as the view leaves, up to the width the form gives it.
        const int width = std::clamp(view - 2 * base.left(), 1, std::max(1, base.width()));
        const int x = base.left() + (width < base.width() ? shift : 0);
        const QRect at(x, base.top(), width, base.height());
        if (control->geometry() != at) control->setGeometry(at);
    };
    place(form_->Control(kArea), areaBase_);
    place(form_->Control(kTabs), tabsBase_);
    // The area's size may have changed, so the graph, table and notice are laid out again inside
    // it.
    LayoutArea();
}

// ------------------------------------------------------------ keys and closing

bool CPlotAndTable::eventFilter(QObject* watched, QEvent* event) {
    // Resizes are only observed, never consumed; the form's follows the window's, because the
    // scroller sizes the form afterwards.
    const QEvent::Type type = event->type();
    // The scroller sizes the form after the window's own resize.
    if (watched == form_ && type == QEvent::Resize) FollowFormSize();
    // The view the graph keeps to may change without the form.
    if (scroller_ && watched == scroller_->viewport() && type == QEvent::Resize) KeepAreaInView();
    // Every event other than a key press or release passes on untouched.
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    // Keys aimed at other windows, such as the main window or a message box, pass on untouched.
    if (!widget || widget->window() != this) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Escape) {
        // Esc only ever stops a computation; it never closes the window.
        RequestCancel();
        // Esc is consumed, so no widget or the dialog default handling acts on it.
        return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // The release of Enter is consumed as well, so no widget sees a release without its press.
        if (type == QEvent::KeyRelease) return true;
        // Any Enter arriving while OnDrawPlot is pumping messages or showing a message box is
        // ignored, so it cannot start a second draw.
        if (computing_ || enterInProgress_) return true;
        enterInProgress_ = true;
        QPointer<QWidget> focus = QApplication::focusWidget();
        OnDrawPlot();
        if (focus && !computing_) focus->setFocus(Qt::OtherFocusReason);
        enterInProgress_ = false;
        return true;
    }
    return false;
}

void CPlotAndTable::closeEvent(QCloseEvent* event) {
    // Closing during a computation is refused for now. The flag makes OnDrawPlot skip its messages
    // and close the window through a timer once the worker has returned.
    if (computing_) {
        // The worker stops at its next look at the flag; the window closes
        // once the computation has come back.
        closeAfterComputation_ = true;
        RequestCancel();
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
