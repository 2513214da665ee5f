#pragma once

#include <string>

#include "analysis/ids.h"
#include "power/z/power_z.h"

// The generic z test: the user gives the mean mu of the statistic under H1
// and its standard deviation sigma directly; under H0 it is standard
// normal.
class PowerZGeneric : public PowerZ {
  public:
    PowerZGeneric();

    PowerAnalysis* Clone() override;

    std::string GetTestName() override { return "$\\bullet$ Generic z test"; }
    TestId GetTestId() override { return kGenericZTestId; }
    void SetStandardValues() override;

    void GetAnalysisTypes(PropertyList* list) override;
    void BuildInputList(AnalysisType type, PropertyList* inputs) override;
    CalculateStatus Calculate(AnalysisType type, PropertyList* inputs) override;
    OutputTable Outputs(AnalysisType type) override;
    // Sensitivity: from 100 times the H1 SD where that is above 1, and
    // below 1e-6 down towards a mean of 0.
    void BracketEffectSize() override;
    // The power grows with the mean from its value at 0 on either rule of
    // tails; an H1 SD above 1 puts that value above alpha, and a target
    // below it is refused naming it.
    double SolveEffectSize(double alpha, double power, double n) override;
};
