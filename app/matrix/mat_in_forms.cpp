/*
 * Builds the dialog tables for the matrix input forms and runs the forms that sit in them. Each
 * form's OnInitialUpdate makes its spins, binds a grid view to the records the dialog set
 * beforehand, places that view in the placeholder, fits everything to the parent, and only then
 * writes the counts into their edits. An accepted count edit stores the count in both the working
 * and the committed field, re-shapes the grid and relabels the partner form's grid. The covariance
 * forms keep their list, checks and grid in step with the shared `pattern` record: switching mode
 * converts the grid texts, and a pattern value is applied to a copy of the texts before it reaches
 * the grid.
 */
#include "app/matrix/mat_in_forms.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <cmath>

#include "app/widgets/spin_buttons.h"
#include "effectsize/design_counts.h"
#include "platform/dialogs.h"

using platform::ControlKind;

namespace {

// Controls are appended in call order, so a template's control list follows the order of these
// calls.
void AddControl(platform::DialogTemplate& t, int id, ControlKind kind, const char* caption,
                platform::DialogRect rect, unsigned style = platform::kStyleNone,
                std::vector<std::string> items = {}) {
    t.controls.push_back(platform::ControlSpec{id, kind, caption, rect, style, std::move(items)});
}

// Every form starts from the same 300 by 180 size; only the id differs.
platform::DialogTemplate FormTable(int id) {
    platform::DialogTemplate t;
    t.id = id;
    t.width = 300;
    t.height = 180;
    return t;
}

// In a 300 by 180 table, the rectangle {5, 22, 290, 153} leaves a 5-unit margin on the left, right
// and bottom and starts below the row of count controls at the top.
void AddPlaceholder(platform::DialogTemplate& t) {
    AddControl(t, CMatInForm::kPlaceholderId, ControlKind::Area, "", {5, 22, 290, 153});
}

// One count: its label, its edit and the area of its spin.
void AddCount(platform::DialogTemplate& t, int x, int labelWidth, const char* label, int editId,
              int spinId) {
    AddControl(t, platform::kNoControlId, ControlKind::Label, label, {x, 7, labelWidth, 8});
    AddControl(t, editId, ControlKind::Edit, "", {x + labelWidth + 1, 5, 24, 12});
    // The edit spans x + labelWidth + 1 to x + labelWidth + 25, so the spin area starts exactly
    // where the edit ends. With x 5 and labelWidth 52, the label covers 5 to 57, the edit 58 to 82
    // and the spin 82 to 91.
    AddControl(t, spinId, ControlKind::Area, "", {x + labelWidth + 25, 5, 9, 12});
}

}  // namespace

platform::DialogTemplate MatInMeansTemplate() {
    platform::DialogTemplate t = FormTable(196);
    AddCount(t, 5, 52, "Responses Y: ", CMatInMeans::kCountEdit, CMatInMeans::kCountSpin);
    AddPlaceholder(t);
    return t;
}

platform::DialogTemplate MatInPredYCorrTemplate() {
    platform::DialogTemplate t = FormTable(239);
    AddCount(t, 5, 82, "Number of predictors: ", CMatInPredYCorr::kCountEdit,
             CMatInPredYCorr::kCountSpin);
    AddPlaceholder(t);
    return t;
}

platform::DialogTemplate MatInRMMMeansTemplate() {
    platform::DialogTemplate t = FormTable(208);
    AddCount(t, 5, 32, "Groups: ", CMatInRMMMeans::kGroupsEdit, CMatInRMMMeans::kGroupsSpin);
    // Starts at 80, to the right of the groups count (5 + 32 + 25 + 9 = 71), and uses a wider
    // label for the longer caption.
    AddCount(t, 80, 106, "Number of measurements Y: ", CMatInRMMMeans::kMeasurementsEdit,
             CMatInRMMMeans::kMeasurementsSpin);
    AddPlaceholder(t);
    return t;
}

platform::DialogTemplate MatInCorrTemplate() {
    platform::DialogTemplate t = FormTable(238);
    // Carried for its id; the form never reads it.
    AddControl(t, CMatInCorr::kUnusedEdit, ControlKind::Edit, "", {5, 5, 24, 12},
               platform::kHidden);
    AddPlaceholder(t);
    return t;
}

platform::DialogTemplate MatInSigmaTemplate(int id) {
    platform::DialogTemplate t = FormTable(id);
    // The list's item order matters: index 0 is read as covariances and index 1 as SD and
    // correlation by OnInitialUpdate and ModeChosen.
    AddControl(t, CMatInSigmaForm::kModeList, ControlKind::DropDownList, "", {5, 5, 86, 40},
               platform::kStyleNone, {"Covariances", "SD and Correlation"});
    AddControl(t, CMatInSigmaForm::kSetPatternCheck, ControlKind::CheckBox, "set pattern",
               {98, 6, 54, 10});
    AddControl(t, CMatInSigmaForm::kPatternLabel, ControlKind::Label, "Corr.", {156, 7, 22, 8});
    AddControl(t, CMatInSigmaForm::kPatternEdit, ControlKind::Edit, "", {178, 5, 34, 12});
    AddControl(t, CMatInSigmaForm::kAutocorrCheck, ControlKind::CheckBox, "1st autocorr",
               {218, 6, 62, 10});
    AddPlaceholder(t);
    return t;
}

// ------------------------------------------------------------- base form

void CMatInForm::FitToParent() {
    QWidget* parent = parentWidget();
    if (!parent) return;
    const QRect area = parent->rect();
    setGeometry(area);
    // Only the placeholder is stretched; the count controls above it keep their place. With a 600
    // by 400 parent, QRect gives right 599 and bottom 399, so the frame runs from (5, top) to
    // (594, 394).
    if (QWidget* frame = Control(kPlaceholderId)) {
        const int top = frame->geometry().top();
        frame->setGeometry(
            QRect(QPoint(area.left() + 5, top), QPoint(area.right() - 5, area.bottom() - 5)));
    }
    // The view is refitted after the placeholder has its new size, because the view sizes itself
    // from the placeholder.
    if (CMatrixView* view = View()) view->FitToParent();
    update();
}

void CMatInForm::CreateView(CMatrixView* view) {
    QWidget* frame = Control(kPlaceholderId);
    // Without a placeholder, no view is created, and `view` stays without a parent window.
    if (!frame) return;
    view->Create(frame, QPoint(0, 0), kFormVisible);
    view->FitToParent();
}

SpinButtons* CMatInForm::MakeSpin(int editId, int areaId) {
    // The spin is parented to the area control and then made to fill it, so its size follows the
    // area control's size.
    auto* spin = new SpinButtons(Edit(editId), 1, 50, Control(areaId));
    spin->setGeometry(spin->parentWidget()->rect());
    return spin;
}

int CMatInForm::ReadCount(int editId) const {
    bool ok = false;
    const int value = ControlText(editId).trimmed().toInt(&ok);
    // The whole trimmed text must parse: " 7 " gives 7, while "", "3x", "0" and "51" all give -1.
    return ok && 1 <= value && value <= 50 ? value : -1;
}

std::optional<std::pair<int, std::string>> CMatInForm::RefusedCount() const {
    for (const CountField& field : CountFields()) {
        // A count held above 50 (for example 60, opened from stored data) passes while its text
        // still reads "60", because the grids already follow it.
        if (ReadCount(field.id) >= 0 ||
            ControlText(field.id).trimmed() == QString::number(field.held))
            continue;
        // The label names the field, so with two counts the message says which edit was refused.
        return std::pair{field.id, field.label + (": " + effectsize::CountMessage(1, 50))};
    }
    return std::nullopt;
}

// ------------------------------------------------------------ means form

CMatInMeans::CMatInMeans() : CMatInForm(MatInMeansTemplate()) {}

void CMatInMeans::OnInitialUpdate() {
    // The working count starts from the committed one so that both agree until the user edits.
    responseCount = committedResponseCount;
    spin_ = MakeSpin(kCountEdit, kCountSpin);
    spin_->SetOnStep([this] { CountEdited(); });
    view_ = new CMatInMeansView;
    view_->Bind(means, groupCount, committedResponseCount);
    CreateView(view_);
    FitToParent();
    // The edit text is set last, after the view exists, so it shows the count the view was bound
    // with.
    SetControlText(kCountEdit, QString::number(responseCount));
}

void CMatInMeans::OnControlEvent(int id, platform::ControlEvent event) {
    if (id == kCountEdit && event == platform::ControlEvent::TextEdited) CountEdited();
}

void CMatInMeans::CountEdited() {
    const int count = ReadCount(kCountEdit);
    // A count being typed (empty, or out of 1 .. 50) leaves the grids alone.
    if (count < 0 || !view_) return;
    // Both fields take the count, so RefusedCount compares the edit's text against the count the
    // grid now shows.
    responseCount = committedResponseCount = count;
    view_->SetResponseCount(count);
    // The covariance page takes its variable labels from the means view, so a new response count
    // also renames its rows and columns.
    if (partner && partner->SigmaView()) partner->SigmaView()->SetVariableLabels(*view_);
}

// ------------------------------------------------ predictor-outcome form

CMatInPredYCorr::CMatInPredYCorr() : CMatInForm(MatInPredYCorrTemplate()) {}

void CMatInPredYCorr::OnInitialUpdate() {
    predictorCount = committedPredictorCount;
    spin_ = MakeSpin(kCountEdit, kCountSpin);
    spin_->SetOnStep([this] { CountEdited(); });
    view_ = new CMatInPredYCorrView;
    view_->Bind(correlations, committedPredictorCount);
    CreateView(view_);
    FitToParent();
    SetControlText(kCountEdit, QString::number(predictorCount));
}

void CMatInPredYCorr::OnControlEvent(int id, platform::ControlEvent event) {
    if (id == kCountEdit && event == platform::ControlEvent::TextEdited) CountEdited();
}

void CMatInPredYCorr::CountEdited() {
    const int count = ReadCount(kCountEdit);
    if (count < 0 || !view_) return;
    // Same rule as the means form: only a complete count within 1 .. 50 replaces both the working
    // and the committed value.
    predictorCount = committedPredictorCount = count;
    view_->SetPredictorCount(count);
    // The predictor correlation page takes its labels from this view, so its size follows the
    // number of predictors.
    if (partner && partner->CorrView()) partner->CorrView()->SetPredictorLabels(*view_);
}

// ---------------------------------------------- repeated-measures means

CMatInRMMMeans::CMatInRMMMeans() : CMatInForm(MatInRMMMeansTemplate()) {}

void CMatInRMMMeans::OnInitialUpdate() {
    groupCount = committedGroupCount;
    measurementCount = committedMeasurementCount;
    groupsSpin_ = MakeSpin(kGroupsEdit, kGroupsSpin);
    groupsSpin_->SetOnStep([this] { CountsEdited(false); });
    measurementsSpin_ = MakeSpin(kMeasurementsEdit, kMeasurementsSpin);
    measurementsSpin_->SetOnStep([this] { CountsEdited(true); });
    view_ = new CMatInRMMMeansView;
    view_->Bind(means, weights, committedGroupCount, committedMeasurementCount);
    CreateView(view_);
    FitToParent();
    SetControlText(kGroupsEdit, QString::number(groupCount));
    SetControlText(kMeasurementsEdit, QString::number(measurementCount));
}

void CMatInRMMMeans::OnControlEvent(int id, platform::ControlEvent event) {
    if (event != platform::ControlEvent::TextEdited) return;
    if (id == kGroupsEdit) CountsEdited(false);
    if (id == kMeasurementsEdit) CountsEdited(true);
}

void CMatInRMMMeans::CountsEdited(bool measurementsChanged) {
    const int groups = ReadCount(kGroupsEdit), measurements = ReadCount(kMeasurementsEdit);
    // Both counts must be valid before either is taken: with groups "3" and measurements ""
    // nothing changes, even though the groups text is valid.
    if (groups < 0 || measurements < 0 || !view_) return;
    groupCount = committedGroupCount = groups;
    measurementCount = committedMeasurementCount = measurements;
    view_->Resize(groups, measurements);
    // Only a change in measurements relabels the partner's covariance grid; a change in groups
    // leaves its labels as they are.
    if (measurementsChanged && partner && partner->RmmSigmaView())
        partner->RmmSigmaView()->SetVariableLabels(*view_);
}

// ------------------------------------------------ predictor correlations

CMatInCorr::CMatInCorr() : CMatInForm(MatInCorrTemplate()) {}

void CMatInCorr::OnInitialUpdate() {
    view_ = new CMatInCorrView;
    view_->Bind(correlations);
    CreateView(view_);
    FitToParent();
}

// ------------------------------------------------------ covariance forms

CMatInSigma::CMatInSigma() : CMatInSigmaForm(MatInSigmaTemplate(197), false) {}
CMatInRMMSigma::CMatInRMMSigma() : CMatInSigmaForm(MatInSigmaTemplate(209), true) {}

CMatInSigmaForm::CMatInSigmaForm(const platform::DialogTemplate& dialog, bool repeatedMeasures)
    : CMatInForm(dialog), repeatedMeasures_(repeatedMeasures) {}

void CMatInSigmaForm::OnInitialUpdate() {
    // Index 0 (covariances) or 1 (SD and correlation) is set from the record, matching the list's
    // item order.
    if (QComboBox* list = List(kModeList)) list->setCurrentIndex(pattern.covarianceMode ? 0 : 1);
    if (QAbstractButton* check = Button(kSetPatternCheck)) check->setChecked(pattern.setPattern);
    if (QAbstractButton* check = Button(kAutocorrCheck))
        check->setChecked(pattern.firstOrderAutocorr);
    SetControlText(kPatternEdit,
                   QString::fromStdWString(FormatNumber(pattern.patternValue, L"%lf")));
    // The filter sends the edit's focus-out to eventFilter, which takes the pattern value there.
    if (QLineEdit* edit = Edit(kPatternEdit)) edit->installEventFilter(this);
    ShowPatternControls();
    // Both covariance forms share this code; the flag set at construction picks the view class,
    // and RmmSigmaView's cast relies on this choice.
    view_ = repeatedMeasures_ ? new CMatInRMMSigmaView : new CMatInSigmaView;
    view_->Bind(covariance, &pattern);
    CreateView(view_);
    FitToParent();
}

void CMatInSigmaForm::ShowPatternControls() {
    // The set-pattern check shows only for standard deviations and correlations. The value, its
    // label and the autocorrelation check also need the pattern switched on.
    const bool sd = !pattern.covarianceMode;
    if (QWidget* check = Control(kSetPatternCheck)) check->setVisible(sd);
    for (int id : {kPatternEdit, kPatternLabel, kAutocorrCheck})
        if (QWidget* control = Control(id)) control->setVisible(sd && pattern.setPattern);
}

bool CMatInSigmaForm::ApplyPattern() {
    // The check is read first, so a click on it is already part of the pattern that is applied.
    if (QAbstractButton* check = Button(kAutocorrCheck))
        pattern.firstOrderAutocorr = check->isChecked();
    if (!view_) return true;
    // The pattern fills a copy of the texts; on failure the grid never receives it, so the grid
    // stays unchanged.
    TextArray texts = view_->Texts();
    if (const std::optional<std::wstring> failure =
            ::ApplyPattern(texts, pattern.patternValue, pattern.firstOrderAutocorr)) {
        platform::ShowMessage(this, QString::fromStdWString(*failure), QStringLiteral("Quorix"),
                              platform::MessageIcon::Warning);
        return false;
    }
    view_->SetTexts(texts);
    return true;
}

bool CMatInSigmaForm::TakePatternValue(bool applyUnchanged) {
    // ReadLeadingNumber reads only the leading number of the edit's text.
    const double value = ReadLeadingNumber(ControlText(kPatternEdit).toStdWString());
    // A NaN never compares equal, so it always reaches the finiteness check below.
    if (value == pattern.patternValue && !applyUnchanged) return true;
    const double old = pattern.patternValue;
    pattern.patternValue = value;
    // A value taken while no pattern is active is stored without touching the grid; it is applied
    // when the pattern is next switched on.
    const bool active = pattern.setPattern && !pattern.covarianceMode;
    // "1e999" reads as an infinity: no pattern, shown or kept for the panel.
    if (!std::isfinite(value) || (active && !ApplyPattern())) {
        if (!std::isfinite(value))
            platform::ShowMessage(
                this, QStringLiteral("The pattern value Corr. must be a finite number."),
                QStringLiteral("Quorix"), platform::MessageIcon::Warning);
        // On failure, the record and the edit both go back to the old value. ApplyPattern has
        // already shown its own message, so only the non-finite case is reported here.
        pattern.patternValue = old;
        SetControlText(kPatternEdit, QString::fromStdWString(FormatNumber(old, L"%lf")));
        return false;
    }
    return true;
}

bool CMatInSigmaForm::CommitPatternValue() {
    return TakePatternValue(false);
}

bool CMatInSigmaForm::eventFilter(QObject* watched, QEvent* event) {
    // Focus-out passes applyUnchanged as true, so the pattern is applied again over the grid's
    // current texts even when the value has not changed.
    if (event->type() == QEvent::FocusOut && watched == Control(kPatternEdit) &&
        pattern.setPattern && !pattern.covarianceMode)
        TakePatternValue(true);
    return CMatInForm::eventFilter(watched, event);
}

void CMatInSigmaForm::OnControlEvent(int id, platform::ControlEvent event) {
    switch (id) {
        case kSetPatternCheck:
            if (event != platform::ControlEvent::Clicked) return;
            // Switching the pattern off leaves the grid's texts as the pattern last set them.
            pattern.setPattern = Button(kSetPatternCheck)->isChecked();
            ShowPatternControls();
            if (pattern.setPattern) ApplyPattern();
            return;
        case kAutocorrCheck:
            if (event == platform::ControlEvent::Clicked) ApplyPattern();
            return;
        case kModeList:
            if (event == platform::ControlEvent::SelectionChanged)
                ModeChosen(List(kModeList)->currentIndex());
            return;
        default:
            return;
    }
}

void CMatInSigmaForm::ModeChosen(int index) {
    const bool toCovariances = index == 0;
    // Choosing the mode already in use does nothing, which also covers the list being reset after
    // a failed conversion.
    if (!view_ || toCovariances == pattern.covarianceMode) return;
    TextArray texts = view_->Texts();
    // The conversion works on a copy using the view's variables, so a failure leaves the grid in
    // its current form.
    if (const std::optional<std::wstring> failure =
            ConvertSigmaGrid(texts, toCovariances, view_->Variables())) {
        // The grid still holds the other form: the list must say so.
        List(kModeList)->setCurrentIndex(pattern.covarianceMode ? 0 : 1);
        platform::ShowMessage(this, QString::fromStdWString(*failure), QStringLiteral("Quorix"),
                              platform::MessageIcon::Warning);
        return;
    }
    // The corner cell names the form the grid now holds.
    texts(0, 0) = toCovariances ? L"Covariance" : L"SD and corr";
    // The mode is stored before ShowPatternControls, which reads it, and before ApplyPattern,
    // which works on the converted texts just set.
    pattern.covarianceMode = toCovariances;
    view_->SetTexts(texts);
    ShowPatternControls();
    // Back in standard deviations and correlations a chosen pattern applies again.
    if (!toCovariances && pattern.setPattern) ApplyPattern();
}
