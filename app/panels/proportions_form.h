#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/panels/effect_size_panel.h"
#include "effectsize/proportions.h"

// The form the two proportion panels share (forms 193 and 202): P1 and P2,
// the value field with its mode ("Calc ... from ..."), "Sync values". It
// binds the edits to effectsize::proportions and leaves the arithmetic to
// it; the two panels differ in their roles, captions, effect and set-up.
class CEffProportionsForm : public CEffectSizePanel {
  public:
    static constexpr int kP1Id = 1130;
    static constexpr int kP2Id = 1131;
    static constexpr int kValueId = 1012;
    static constexpr int kSyncId = 1013;
    // The radio buttons of the modes, in the order of their codes.
    static constexpr int kModeIds[3] = {1132, 1040, 1041};
    // The edit of each field of the inputs record.
    static constexpr int kFieldIds[effectsize::proportions::kFieldCount] = {kP1Id, kP2Id, kValueId};

    bool SaveInputs(PropertyList* store) override;
    bool RestoreInputs(PropertyList* store) override;

    effectsize::proportions::Inputs Inputs() const;

    // The captions that differ between the two forms.
    struct Captions {
        int formId;
        const char* group;
        const char* modes[3];
        const char* effect;
    };

  protected:
    CEffProportionsForm(const Captions& captions, const effectsize::proportions::Roles& roles,
                        PanelHost* host);

    // The panel's effect size from inputs after the derived proportion was
    // updated.
    virtual double Effect(const effectsize::proportions::Inputs& inputs) const = 0;
    // Copies main-window inputs (by parameter id) into proportion edits, then
    // brings the value field in line with them. A proportion the panel holds
    // refused (restored as the user left it) is reported on its field
    // instead, and nothing is copied.
    void CopyFromMainWindow(std::initializer_list<std::pair<int, int>> parameterToField);

    void OnInitialUpdate() override;
    void OnControlEvent(int id, platform::ControlEvent event) override;
    bool CalculateEffectSize(double* effect) override;
    effectsize::TransferPlan PlanTransfer(double effect) override;
    // A proportion is refused by its rule in the mode shown (its range, and
    // for the base the mode's own bound), which its leaving runs.
    bool OwnFieldRule(int controlId, std::optional<std::string>* refusal) override;
    std::optional<effectsize::FieldError> CalculationRefusal() override;

  private:
    void ShowInputs(const effectsize::proportions::Inputs& inputs);
    void ShowMessages(const std::vector<std::string>& messages);
    // A proportion edit left for another control: where it was typed into
    // since the fields were last read, its rule in the mode shown (or in
    // the mode of the radio button it is left for), else the value field
    // follows the proportions. Passed through unchanged, it moves nothing.
    bool CheckLeftProportion(QLineEdit* edit);
    // The first proportion, P1 before P2, whose rule in the inputs' mode
    // refuses it (effectsize::proportions::CheckField).
    std::optional<effectsize::FieldError> ProportionsRefusal(
        const effectsize::proportions::Inputs& inputs) const;
    // The mode a click on `control` chooses, or -1 where it is no mode.
    int ModeChosenBy(const QWidget* control) const;
    // The inputs as a reading under `mode` takes them: where a proportion
    // was typed after the value (the drawer closed before the proportion
    // was left), the value follows the proportions first, its message in
    // *messages.
    effectsize::proportions::Inputs ReadInputs(int mode, std::vector<std::string>* messages) const;
    std::string TypedLastKey() const { return std::string(roles_.storePrefix) + "_typed"; }

    const effectsize::proportions::Roles& roles_;
    // The mode the radio group showed before a click changed it.
    int lastMode_ = effectsize::proportions::kOddsRatio;
    // The field typed into last since the fields were last read, whose text
    // wins: the value follows a proportion, the derived proportion follows
    // the value. -1 where none was. Kept in the store, so that the drawer
    // opened again reads what the user typed last.
    int typedLast_ = -1;
    // A value a mode refused when another mode was chosen, for each mode:
    // shown and reported again when its mode is chosen.
    std::optional<std::string> keptValues_[3];
};

// The effect size g = P2 - P1 of the test of one proportion against a
// constant (form 193); P1 goes to "Constant proportion".
class CEff_One_Prop : public CEffProportionsForm {
  public:
    explicit CEff_One_Prop(PanelHost* host);
    void SetUpAfterOpening(int testId) override;

  protected:
    double Effect(const effectsize::proportions::Inputs& inputs) const override;
};

// The proportion P1 of the test of two proportions (form 202), with P1
// derived from P2 by the value field; P2 goes to "Proportion p2".
class CEff_Two_Prop : public CEffProportionsForm {
  public:
    explicit CEff_Two_Prop(PanelHost* host);
    void SetUpAfterOpening(int testId) override;

  protected:
    double Effect(const effectsize::proportions::Inputs& inputs) const override;
};
