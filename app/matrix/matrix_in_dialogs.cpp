/*
 * Builds the modal two-tab dialogs in which panels type matrices, and the replaceable service
 * through which panels open them. CMatrixInDialog owns the tab bar, the page area and OK and
 * Cancel. Each subclass wires two input forms to its own copy of the records, hands them to
 * CreatePages, and decides in ChangeTab whether a tab switch may happen. In OnOK it checks the
 * forms and copies the grid texts into that copy before accepting. The Open functions raise the
 * host's matrix-dialog flag around a call into MatrixDialogs(), and FormMatrixDialogs copies
 * Result() back into *input only when the dialog was accepted.
 */
#include "app/matrix/matrix_in_dialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>
#include <functional>

#include "app/drawer/panel_host.h"
#include "app/widgets/ui_helpers.h"
#include "platform/dialogs.h"
#include "platform/screen_fit.h"

// The area the pages fill; a page follows its size.
class CMatrixInDialog::PageArea : public QWidget {
  public:
    using QWidget::QWidget;
    // Called from each resize of the area. It stays empty until the dialog constructor sets it, so
    // a resize before then does nothing.
    std::function<void()> onResize;

  protected:
    void resizeEvent(QResizeEvent*) override {
        if (onResize) onResize();
    }
};

// Layout from top to bottom: the tab bar, the page area taking all extra height, then one row
// holding extraRow_, a stretch, OK and Cancel.
CMatrixInDialog::CMatrixInDialog(QWidget* parent, const QString& caption, const QString& tab0,
                                 const QString& tab1, const QString& okText, int minimumWidth)
    : QDialog(parent),
      tabs_(new QTabBar(this)),
      pages_(new PageArea(this)),
      ok_(new QPushButton(okText, this)),
      cancel_(new QPushButton(QStringLiteral("Cancel"), this)) {
    setWindowTitle(caption);
    setModal(true);
    tabs_->addTab(tab0);
    tabs_->addTab(tab1);
    tabs_->setExpanding(false);
    extraRow_ = new QWidget(this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(extraRow_);
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    layout->addWidget(pages_, 1);
    layout->addLayout(buttons);
    // As the default button, OK is what Enter presses inside the dialog.
    ok_->setDefault(true);
    // Below these sizes the grids and the buttons no longer fit.
    setMinimumSize(minimumWidth, 300);
    // Starts 160 pixels wider than the minimum, for example 560 x 380 for a minimum width of 400,
    // before the screen fit is applied.
    resize(minimumWidth + 160, 380);
    platform::FitToScreen(this);
    // current_ is null until CreatePages, so resizes that come earlier are skipped rather than
    // dereferencing it.
    pages_->onResize = [this] {
        if (current_) current_->FitToParent();
    };
    // Every tab bar change, from a click or from setCurrentIndex, passes through TabClicked, which
    // filters the dialog's own changes.
    connect(tabs_, &QTabBar::currentChanged, this, [this](int tab) { TabClicked(tab); });
    connect(ok_, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

CMatrixInDialog::~CMatrixInDialog() = default;

// Must be called once, from a subclass constructor, after the forms' record pointers are set,
// because OnInitialUpdate runs here. Both pages become children of the page area at its origin and
// start hidden. Only the first is then sized and shown.
void CMatrixInDialog::CreatePages(CMatInForm* first, CMatInForm* second) {
    first_ = first;
    second_ = second;
    for (CMatInForm* page : {first, second}) {
        page->Create(pages_, QPoint(0, 0), 0);
        page->SetBordered(false);
        page->OnInitialUpdate();
        page->hide();
    }
    current_ = first_;
    current_->FitToParent();
    current_->show();
}

// switching_ drops the currentChanged signal that SelectTab raises itself, which would otherwise
// re-enter ChangeTab. For example, if ChangeTab(1) is refused while tab 0 is shown, SelectTab(0)
// moves the bar back, and the signal this raises returns at once because switching_ is set.
void CMatrixInDialog::TabClicked(int tab) {
    if (switching_ || tab == shownTab_) return;
    if (ChangeTab(tab)) return;
    // Refused: the tab bar goes back to the page that is still shown.
    SelectTab(shownTab_);
}

// The flag is cleared before ShowPage, so only the setCurrentIndex call is shielded. The page then
// follows the bar without ChangeTab being asked.
void CMatrixInDialog::SelectTab(int tab) {
    switching_ = true;
    tabs_->setCurrentIndex(tab);
    switching_ = false;
    ShowPage(tab);
}

// Leaves the tab bar alone. When called from ChangeTab, the bar has already moved. shownTab_ is
// the index that TabClicked and AllFinite compare against.
void CMatrixInDialog::ShowPage(int tab) {
    CMatInForm* page = Page(tab);
    if (current_ && current_ != page) current_->hide();
    current_ = page;
    shownTab_ = tab;
    current_->FitToParent();
    current_->show();
}

// Goes through ToDisplayLabel, the same helper that renders the R² control labels, so that markup
// in the message is turned into display text.
void CMatrixInDialog::Warn(const std::wstring& text) {
    platform::ShowMessage(this, ToDisplayLabel(ToNarrowString(QString::fromStdWString(text))),
                          QStringLiteral("Quorix"), platform::MessageIcon::Warning);
}

// RefusedCount gives the refused field and its message, or nothing. The first page is selected
// before the message box opens, and the field's text is selected so that the user can retype it at
// once.
bool CMatrixInDialog::CountsTaken(CMatInForm* first) {
    const auto refused = first->RefusedCount();
    if (!refused) return true;
    SelectTab(0);
    platform::ShowMessage(this, QString::fromStdString(refused->second), QStringLiteral("Quorix"),
                          platform::MessageIcon::Warning);
    if (QLineEdit* edit = first->Edit(refused->first)) {
        edit->setFocus(Qt::OtherFocusReason);
        edit->selectAll();
    }
    return false;
}

// The tab is switched only if it is not already shown, and before the warning. Focus then goes to
// the named cell of the grid that is now current.
bool CMatrixInDialog::AllFinite(int tab, const TextArray& texts, VariableTree* table, int firstCol,
                                int lastCol) {
    const std::optional<GridProblem> problem = FindNonFiniteCell(texts, table, firstCol, lastCol);
    if (!problem) return true;
    if (shownTab_ != tab) SelectTab(tab);
    Warn(problem->message);
    CGridCtrl* grid = Page(tab)->View()->Grid();
    grid->SetFocusCell(problem->row, problem->col);
    grid->setFocus();
    return false;
}

namespace {

// Only kCovariances sets covarianceMode. Both SD-and-correlation modes map to false and are told
// apart by setPattern.
SigmaPattern PatternOf(const MeansCovarianceInput& input) {
    SigmaPattern p;
    p.covarianceMode = input.mode == MeansCovarianceInput::kCovariances;
    p.setPattern = input.setPattern;
    p.firstOrderAutocorr = input.firstOrderAutocorr;
    p.patternValue = input.patternValue;
    return p;
}

// The inverse of PatternOf. Covariance mode wins over setPattern. For example, covarianceMode
// false with setPattern true gives kSdAndCorrelationPattern. setPattern is still copied in
// covariance mode, but the mode stays kCovariances.
void TakePattern(const CMatInSigmaForm& page, MeansCovarianceInput& data) {
    const SigmaPattern& p = page.pattern;
    data.patternValue = p.patternValue;
    data.firstOrderAutocorr = p.firstOrderAutocorr;
    data.setPattern = p.setPattern;
    data.mode = p.covarianceMode ? MeansCovarianceInput::kCovariances
                : p.setPattern   ? MeansCovarianceInput::kSdAndCorrelationPattern
                                 : MeansCovarianceInput::kSdAndCorrelation;
}

}  // namespace

// ------------------------------------------------ means and covariances

CEff_MatrixIn::CEff_MatrixIn(QWidget* parent, const MeansCovarianceInput& input)
    : CMatrixInDialog(parent, QStringLiteral("Input mean and covariance matrix"),
                      QStringLiteral("Means"), QStringLiteral("Cov Sigma"), QStringLiteral("OK"),
                      400),
      data_(input),
      means_(new CMatInMeans),
      sigma_(new CMatInSigma) {
    // The forms point into data_, this dialog's copy. Counts below 1 are raised to 1, so responses
    // 0 opens one response column.
    means_->means = &data_.means;
    means_->committedResponseCount = std::max(data_.responses, 1);
    means_->groupCount = std::max(data_.groups, 1);
    sigma_->covariance = &data_.covariance;
    // The covariance page starts with the same variable count as the means page, so both grids
    // open at matching sizes.
    sigma_->variableCount = means_->committedResponseCount;
    sigma_->pattern = PatternOf(data_);
    means_->partner = sigma_;
    CreatePages(means_, sigma_);
    // The covariance page starts over the means' variables, so that even an
    // accept from the first page hands back matrices that fit each other.
    sigma_->SigmaView()->SetVariableLabels(*means_->MeansView());
}

// Never refuses a switch. Relabelling before tab 1 is shown keeps the covariance grid in step with
// counts and labels edited on the means page.
bool CEff_MatrixIn::ChangeTab(int tab) {
    if (tab == 1) sigma_->SigmaView()->SetVariableLabels(*means_->MeansView());
    ShowPage(tab);
    return true;
}

// Order matters. Counts are checked first, then CommitPatternValue takes a pattern value typed but
// not yet left. Relabelling then happens before the covariance texts are read. Any failure returns
// before the records are touched, so data_ keeps the values it opened with.
void CEff_MatrixIn::OnOK() {
    if (!CountsTaken(means_) || !sigma_->CommitPatternValue()) return;
    sigma_->SigmaView()->SetVariableLabels(*means_->MeansView());
    const TextArray means = means_->MeansView()->Texts();
    const TextArray sigma = sigma_->SigmaView()->Texts();
    // The means grid is checked first. When it fails, the covariance grid is not checked and the
    // means page is shown.
    if (!AllFinite(0, means) || !AllFinite(1, sigma, sigma_->SigmaView()->Variables())) return;
    GridToRecord(means, data_.means);
    GridToRecord(sigma, data_.covariance, sigma_->SigmaView()->Variables());
    // Counts come from the forms' committed values, not from the field texts.
    data_.responses = means_->committedResponseCount;
    data_.groups = means_->groupCount;
    TakePattern(*sigma_, data_);
    accept();
}

// ------------------------------------- repeated-measures means and weights

CEff_RMM_MatrixIn::CEff_RMM_MatrixIn(QWidget* parent, const MeansCovarianceInput& input)
    : CMatrixInDialog(parent, QStringLiteral("Input mean and covariance matrix"),
                      QStringLiteral("Means"), QStringLiteral("Cov Sigma"), QStringLiteral("OK"),
                      400),
      data_(input),
      means_(new CMatInRMMMeans),
      sigma_(new CMatInRMMSigma) {
    // Like the plain dialog, except that the means page also points at the weights record and the
    // group count is kept as committed.
    means_->means = &data_.means;
    means_->weights = &data_.weights;
    means_->committedGroupCount = std::max(data_.groups, 1);
    means_->committedMeasurementCount = std::max(data_.responses, 1);
    sigma_->covariance = &data_.covariance;
    sigma_->variableCount = means_->committedMeasurementCount;
    sigma_->pattern = PatternOf(data_);
    means_->partner = sigma_;
    CreatePages(means_, sigma_);
    sigma_->RmmSigmaView()->SetVariableLabels(*means_->MeansView());
}

// Never refuses. Tab 1 is relabelled from the means page's measurement labels first.
bool CEff_RMM_MatrixIn::ChangeTab(int tab) {
    if (tab == 1) sigma_->RmmSigmaView()->SetVariableLabels(*means_->MeansView());
    ShowPage(tab);
    return true;
}

// Checks in the same order as CEff_MatrixIn::OnOK. One means grid holds both the means and the
// weights, and they are split into two records below.
void CEff_RMM_MatrixIn::OnOK() {
    if (!CountsTaken(means_) || !sigma_->CommitPatternValue()) return;
    sigma_->RmmSigmaView()->SetVariableLabels(*means_->MeansView());
    const TextArray texts = means_->MeansView()->Texts();
    const TextArray sigma = sigma_->SigmaView()->Texts();
    if (!AllFinite(0, texts) || !AllFinite(1, sigma, sigma_->SigmaView()->Variables())) return;
    // The last grid column holds the weights. With 4 measurements the columns are: label, Y 1 to Y
    // 4, weight. That is 6 columns, so weightColumn is 5, the means come from columns 1 to 4, and
    // the weights come from column 5 alone.
    const int weightColumn = texts.cols() - 1;
    GridToRecord(texts, data_.means, nullptr, 1, weightColumn);
    GridToRecord(texts, data_.weights, nullptr, weightColumn, weightColumn + 1);
    GridToRecord(sigma, data_.covariance, sigma_->SigmaView()->Variables());
    data_.responses = means_->committedMeasurementCount;
    data_.groups = means_->committedGroupCount;
    TakePattern(*sigma_, data_);
    accept();
}

// ------------------------------------------------------ R² correlations

CEff_R2_MatrixIn::CEff_R2_MatrixIn(QWidget* parent, const PredictorCorrelationInput& input)
    : CMatrixInDialog(parent, QStringLiteral("Input predictor correlations"),
                      QStringLiteral("Corr between predictors and outcome"),
                      QStringLiteral("Corr between predictors"), QStringLiteral("Accept values"),
                      500),
      data_(input),
      outcome_(new CMatInPredYCorr),
      corr_(new CMatInCorr) {
    // These controls are children of extraRow_, so they sit left of OK and Cancel.
    calc_ = new QPushButton(ToDisplayLabel("Calc $\\rho$$^2$"), extraRow_);
    coefficientLabel_ = new QLabel(ToDisplayLabel("Coefficient $\\rho$$^2$"), extraRow_);
    coefficient_ = new QLineEdit(QStringLiteral("?"), extraRow_);
    coefficient_->setReadOnly(true);
    // Wide enough for a seven-decimal number, plus 12 pixels of padding.
    coefficient_->setFixedWidth(coefficient_->fontMetrics().horizontalAdvance("0.0000000") + 12);
    // Without autoDefault, Enter still goes to OK while this button has focus.
    calc_->setAutoDefault(false);
    auto* row = new QHBoxLayout(extraRow_);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(calc_);
    row->addSpacing(12);
    row->addWidget(coefficientLabel_);
    row->addWidget(coefficient_);
    connect(calc_, &QPushButton::clicked, this, [this] { OnCalcR2(); });

    // The outcome row count is taken as given; only the predictor count is raised to at least 1.
    outcome_->correlations = &data_.outcomeCorrelations;
    outcome_->committedPredictorCount = std::max(data_.predictors, 1);
    outcome_->rowCount = data_.outcomeRows;
    corr_->correlations = &data_.predictorCorrelations;
    corr_->predictorCount = outcome_->committedPredictorCount;
    outcome_->partner = corr_;
    CreatePages(outcome_, corr_);
    corr_->CorrView()->SetPredictorLabels(*outcome_->PredictorView());
}

// A problem with a negative row has no cell to point at. Focus is moved only when the checked page
// is the one shown, so a hidden grid never takes focus.
bool CEff_R2_MatrixIn::Validate(int tab) {
    std::optional<GridProblem> problem = tab == 0 ? outcome_->PredictorView()->ValidateMatrix()
                                                  : corr_->CorrView()->ValidateMatrix();
    if (!problem) return true;
    Warn(problem->message);
    if (problem->row >= 0) {
        // Put the user on the cell the message names.
        CGridCtrl* grid = Page(tab)->View()->Grid();
        if (CurrentPage() == Page(tab)) {
            grid->SetFocusCell(problem->row, problem->col);
            grid->setFocus();
        }
    }
    return false;
}

// Validates the page being left. A request for tab 1 checks tab 0, and the reverse. A refusal
// returns false, and TabClicked then puts the bar back.
bool CEff_R2_MatrixIn::ChangeTab(int tab) {
    if (!Validate(tab == 1 ? 0 : 1)) return false;
    if (tab == 1) corr_->CorrView()->SetPredictorLabels(*outcome_->PredictorView());
    ShowPage(tab);
    return true;
}

// Does no checking itself, so callers validate both grids first. Only this dialog's copy changes,
// and the opener sees it after accept.
void CEff_R2_MatrixIn::ReadRecords() {
    GridToRecord(outcome_->PredictorView()->Texts(), data_.outcomeCorrelations);
    GridToRecord(corr_->CorrView()->Texts(), data_.predictorCorrelations,
                 corr_->CorrView()->Variables());
    data_.predictors = outcome_->committedPredictorCount;
}

// Resets to "?" first, so every refusal below leaves "?" showing. Relabelling comes before
// validation so that the correlation page matches the predictor count.
void CEff_R2_MatrixIn::OnCalcR2() {
    coefficient_->setText(QStringLiteral("?"));
    corr_->CorrView()->SetPredictorLabels(*outcome_->PredictorView());
    if (!Validate(0) || !Validate(1)) return;
    ReadRecords();
    const RSquared r2 =
        ComputeRSquared(data_.outcomeCorrelations.values, data_.predictorCorrelations.values);
    // An empty value means no admissible R², and the message from ComputeRSquared is shown
    // instead.
    if (!r2.value) {
        Warn(r2.message);
        return;
    }
    coefficient_->setText(QString::fromStdWString(r2.text));
}

// The shown page is validated with its message and cell focus. The hidden page is first checked
// silently. If it fails, it is brought up and validated again, so that its message and focus apply
// once it is current.
void CEff_R2_MatrixIn::OnOK() {
    if (!CountsTaken(outcome_)) return;
    // Both pages, the one showing first: what reaches the panel is checked whole.
    const int showing = Tabs()->currentIndex();
    if (!Validate(showing)) return;
    corr_->CorrView()->SetPredictorLabels(*outcome_->PredictorView());
    const int other = 1 - showing;
    const bool otherValid = other == 0 ? !outcome_->PredictorView()->ValidateMatrix()
                                       : !corr_->CorrView()->ValidateMatrix();
    if (!otherValid) {
        SelectTab(other);
        Validate(other);
        return;
    }
    ReadRecords();
    accept();
}

// -------------------------------------------------------------- service

bool FormMatrixDialogs::Run(CMatrixInDialog* dialog) {
    // Blocks in the modal loop until the dialog closes.
    return dialog->exec() == QDialog::Accepted;
}

// The dialog lives on the stack, so it is destroyed on return. *input is replaced whole, and only
// after OK.
bool FormMatrixDialogs::EditMeansCovariance(QWidget* parent, MeansCovarianceInput* input) {
    CEff_MatrixIn dialog(parent, *input);
    if (!Run(&dialog)) return false;
    *input = dialog.Result();
    return true;
}

bool FormMatrixDialogs::EditRepeatedMeansCovariance(QWidget* parent, MeansCovarianceInput* input) {
    CEff_RMM_MatrixIn dialog(parent, *input);
    if (!Run(&dialog)) return false;
    *input = dialog.Result();
    return true;
}

bool FormMatrixDialogs::EditPredictorCorrelations(QWidget* parent,
                                                  PredictorCorrelationInput* input) {
    CEff_R2_MatrixIn dialog(parent, *input);
    if (!Run(&dialog)) return false;
    *input = dialog.Result();
    return true;
}

namespace {

// A function-local static, created with the program's dialogs on first use. Replacing it through
// SetMatrixDialogService swaps this pointer.
std::unique_ptr<MatrixDialogService>& Service() {
    static std::unique_ptr<MatrixDialogService> service = std::make_unique<FormMatrixDialogs>();
    return service;
}

// The main window's flag for as long as a matrix dialog is open.
class MatrixDialogOpenScope {
  public:
    // A null host is allowed and leaves the flag alone. The destructor clears the flag, including
    // on early return or an exception.
    explicit MatrixDialogOpenScope(PanelHost* host) : host_(host) {
        if (host_) host_->SetMatrixDialogOpen(true);
    }
    ~MatrixDialogOpenScope() {
        if (host_) host_->SetMatrixDialogOpen(false);
    }
    MatrixDialogOpenScope(const MatrixDialogOpenScope&) = delete;
    MatrixDialogOpenScope& operator=(const MatrixDialogOpenScope&) = delete;

  private:
    PanelHost* host_;
};

}  // namespace

MatrixDialogService& MatrixDialogs() {
    return *Service();
}

// The swap leaves the old service in the argument, which is then returned, so a caller can put it
// back later.
std::unique_ptr<MatrixDialogService> SetMatrixDialogService(
    std::unique_ptr<MatrixDialogService> service) {
    std::swap(Service(), service);
    return service;
}

// The scope object lives until the call returns, so the flag is raised for the whole dialog.
bool OpenMeansCovarianceDialog(PanelHost* host, QWidget* parent, MeansCovarianceInput* input) {
    MatrixDialogOpenScope open(host);
    return MatrixDialogs().EditMeansCovariance(parent, input);
}

bool OpenRepeatedMeansCovarianceDialog(PanelHost* host, QWidget* parent,
                                       MeansCovarianceInput* input) {
    MatrixDialogOpenScope open(host);
    return MatrixDialogs().EditRepeatedMeansCovariance(parent, input);
}

bool OpenPredictorCorrelationDialog(PanelHost* host, QWidget* parent,
                                    PredictorCorrelationInput* input) {
    MatrixDialogOpenScope open(host);
    return MatrixDialogs().EditPredictorCorrelations(parent, input);
}
