#pragma once

#include <string>

#include "analysis/ids.h"
#include "analysis/power_analysis.h"
#include "analysis/read_check_solve.h"

// Base of the chi-square tests. The critical value is the upper alpha
// quantile of the central chi-square distribution, the power the upper tail
// of the noncentral one beyond it. The tests and their standard values are
// the subclasses'.
class PowerChi : public PowerAnalysis {
  public:
    // Creates the owned chi-square distribution (central, 1 df, scale 1).
    PowerChi();

    // At df far below 1 the critical value can lie below the smallest
    // double (the 0.5 quantile of df 0.0018 is 5e-330): it is 0 in the
    // doubles, and the power is its limit there, 1 - e^(-lambda/2) (1 - alpha),
    // since every other term of the Poisson mixture is below that value.
    double ComputePower(double effect, double alpha, double n) override;
    double ComputeBeta(double effect, double alpha, double n) override;

    ParameterId GetCriticalValueId() override { return kCriticalChiSquareId; }
    ParameterId GetNoncentralityId() override { return kNoncentralityLambdaId; }
    std::string GetFamilyName() override { return "$\\chi^2$ tests"; }
    // Labels the distribution graph.
    std::string GetStatisticName() override { return distribution->GetName(); }

  protected:
    // df no larger than kLargestDf; `lowest` only shows in the message.
    bool CheckDfRange(double df, double lowest);
    // The df, in the member and in the distribution.
    void SetDf(double value);
    // The test's tables, kept from one calculation to the next (of this
    // object only: a clone builds its own).
    CheckTables checkTables;

  private:
    // Whether the last critical value lay below the smallest double.
    bool criticalBelowDoubles_ = false;
};
