#pragma once

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "analysis/ids.h"
#include "analysis/power_analysis.h"
#include "analysis/read_check_solve.h"

// Base of the F tests. The statistic is judged against an F distribution:
// the critical value is the upper alpha quantile of the central
// distribution, the power the upper tail of the noncentral one beyond it.
class PowerF : public PowerAnalysis {
  public:
    // Creates the owned F distribution, central with 10 and 20 df; each test
    // sets its own standard values.
    PowerF();

    double ComputePower(double effect, double alpha, double n) override;
    // The power at the total of both groups; the group-size members stay
    // as they are.
    double ComputePower2(double effect, double alpha, double n1, double n2) override;
    // A priori and Sensitivity of a test that bounds its searches
    // (boundsSearches): the unknown is searched only where the noncentrality
    // stays within what the F distribution computes, and the target is
    // judged at the answer, not at a trial point beyond it.
    double SolveEffectSize(double alpha, double power, double n) override;
    double SolveSampleSize(double effect, double alpha, double power, bool round) override;
    double Evaluate(double x) override;

    std::string GetFamilyName() override { return "F tests"; }
    std::string GetStatisticName() override { return "F"; }
    ParameterId GetCriticalValueId() override { return kCriticalFId; }
    ParameterId GetNoncentralityId() override { return kNoncentralityLambdaId; }
    // The X-Y plot's check of an effect: the range of lambda, which the
    // generic test's effect is. The multivariate tests keep this check; the
    // other tests check their own effect size.
    bool CheckEffectSize(int, double lambda) override;
    // The largest effect the test's effect-size input takes (none by
    // default). A Sensitivity answer must be one that Post hoc takes back:
    // where the power at this effect misses the target, no effect gives it.
    virtual double LargestEffect() { return std::numeric_limits<double>::infinity(); }
    // The smallest total an A priori search of a test that bounds its
    // searches tries: the low end of its bracket, where the design has df.
    virtual double SmallestSearchedTotal() { return 1.0; }

    // Recomputes the df members and the distribution's df from the design
    // and the stored N; a test whose df do not follow N leaves them.
    virtual void UpdateDf() {}

    // The count of the design that is neither groups nor predictors: the
    // covariates, the response variables or the measurements.
    double extraCount = 0.0;

  protected:
    void CopyStateTo(PowerAnalysis& target) const override;

    // The read-check-solve path of a design with one total N: readDesign
    // reads and checks the design inputs ahead of the given ones, takeDesign
    // takes them once every check has passed. A Sensitivity search runs at
    // the N given; after a Criterion search the critical value is that of
    // the alpha found.
    ReadCheckSolve DesignPath(AnalysisType type, Hook<int()> readDesign,
                              SmallFunction<void(const GivenValues&), 64> takeDesign);
    // The checks of the effect (`effectPasses`), alpha, power and power
    // above alpha, in this order.
    InputTable EffectAlphaPowerChecks(SmallFunction<bool(double), 32> effectPasses);
    // Each of two given groups at least `smallest` subjects, then their
    // total (`totalPasses`) on the row of N1.
    InputTable GroupChecks(int smallest, SmallFunction<bool(int total), 32> totalPasses);

    // Lambda in [0, kLargestLambda].
    bool CheckLambda(double lambda);
    // The F distribution computes noncentralities up to kLargestLambda; a
    // design beyond it (two billion measurements) is refused with this
    // sentence rather than failing in the power.
    bool CheckNoncentralityComputable(double lambda);
    // Why a calculation took the F distribution out of its range: the
    // search's target beyond every noncentrality it computes (the power at
    // the largest), else the noncentrality reached. False where neither
    // holds.
    bool WriteNoncentralityBeyond();
    // Whether the last A priori or Sensitivity search found its target
    // beyond the largest noncentrality the F distribution computes.
    bool SearchNeedsMoreThanComputable() const { return !std::isnan(powerAtLargest_); }
    // Whether A priori and Sensitivity bound their searches (the tests
    // whose noncentrality grows with N and with the effect).
    bool boundsSearches = false;
    // The m measurements of a compound-symmetric covariance with a common
    // correlation rho: positive definite only for rho above -1/(m - 1).
    bool CheckCompoundCorrelation(double rho, int m);
    // Runs the path. The searches meet the noncentrality and df of the
    // design only as they go, and a given effect and N can ask for a
    // noncentrality beyond the F distribution's range too: a calculation
    // that takes the F distribution out of its range is refused on
    // `designRow` with the sentence `explain` writes (false when the
    // failure has another cause, which then passes on unchanged).
    CalculateStatus RunSearchingDesign(AnalysisType type, PropertyList* inputs,
                                       const ReadCheckSolve& path, const int& designRow,
                                       const std::function<bool()>& explain);
    // RunSearchingDesign, explained by the noncentrality reached, on the row
    // of the total sample size (`sampleId`) where the type shows it, else on
    // that of the design input `designId`.
    CalculateStatus RunNoncentralDesign(AnalysisType type, PropertyList* inputs,
                                        const ReadCheckSolve& path, ParameterId sampleId,
                                        ParameterId designId);
    // Both df, in the members and in the distribution.
    void SetDf(double numerator, double denominator);
    // Criterion (compromise false: the alpha whose power is `given`) or
    // Compromise (true: the alpha at which beta is `given` times alpha) of
    // a test whose power is that of PowerF::ComputePower, solved for the
    // critical value c instead of alpha: the alpha is then the central tail
    // beyond c, and each step sums one noncentral tail where a step in
    // alpha also inverts the central distribution. Leaves the df of N and
    // stores nothing else; false where that alpha lies outside [1e-7, 1]
    // (1e-7 the smallest alpha every type takes) or c cannot be bracketed,
    // where the searches over alpha decide.
    bool SolveOnCriticalValue(double effect, double given, double n, bool compromise,
                              double* result);
    // The test's tables, kept from one calculation to the next (of this
    // object only: a clone builds its own). Only a table whose checks read
    // nothing of one calculation alone can be kept.
    CheckTables checkTables;

  private:
    // Sets searchTop_, the unknown beyond which the noncentrality
    // (`lambdaOf`, rising in it) exceeds what the F distribution computes,
    // from `lowest`, the search's lower end; where even the top misses the
    // target, records the power there and fails as the distribution would.
    void BoundSearch(const std::function<double(double)>& lambdaOf, double lowest);
    double searchTop_ = std::numeric_limits<double>::infinity();
    double powerAtLargest_ = std::numeric_limits<double>::quiet_NaN();
};
