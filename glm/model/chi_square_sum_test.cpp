// The probability that a weighted sum of chi-squares is positive, where it
// has a closed form: F(d1, d2, nc) > x is chi2(d1, nc) - x d1/d2 chi2(d2) > 0
// (references: scipy.stats.ncf.sf and f.sf; for d1 = 2 the closed form
// (1 + 2x/d2)^(-d2/2), with mpmath), and two unequal weights of 2 df each
// against c chi2(nu), whose survival function is a difference of two
// exponentials: P = (w1 (1 + c/w1)^(-nu/2) - w2 (1 + c/w2)^(-nu/2)) /
// (w1 - w2) (mpmath). Error df in the millions and beyond, as a sample-size
// search meets them, take the path of the long oscillating tail.

#include "glm/model/chi_square_sum.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

TEST(ChiSquareSum, FTailsAsSignsOfTwoTerms) {
    const struct {
        double x, d1, d2, nc, upper;
    } cases[] = {
        {2.5, 3, 10, 2.0, 0.27744911880429257},   {1.2, 8, 60, 0.0, 0.3145053549842739},
        {4.0, 2, 15, 12.0, 0.7737896126290789},   {60.0, 4, 5, 400.0, 0.8598948089843423},
        {0.8, 12, 200, 30.0, 0.9998718452987679}, {1.5, 3, 1e6, 20.0, 0.996261977195105},
        {2.0, 12, 1e8, 5.0, 0.14434569100873718}, {3.0, 2, 2e9, 0.0, 0.049787068591905751},
    };
    for (const auto& c : cases) {
        // A common scale of the weights does not change the sign, even one
        // whose square leaves the range of numbers.
        for (double scale : {1.0, 1e-6, 250.0, 1e200, 1e-200, 1e300, 1e-300}) {
            const double p = ProbabilitySumAboveZero(
                {{scale, c.d1, c.nc}, {-scale * c.x * c.d1 / c.d2, c.d2, 0.0}});
            EXPECT_NEAR(p, c.upper, 1e-9) << c.x << " " << c.d1 << " " << c.d2 << " " << scale;
        }
    }
    // Split into two halves of equal weight, the numerator is the same.
    EXPECT_NEAR(ProbabilitySumAboveZero({{1, 1.5, 1.0}, {1, 1.5, 1.0}, {-0.75, 10, 0}}),
                0.27744911880429257, 1e-9);
}

TEST(ChiSquareSum, UnequalWeightsAgainstTheirClosedForm) {
    const struct {
        double nu, upper;
    } cases[] = {{30, 0.52146542256789013}, {1e7, 0.51025324009125031}};
    for (const auto& c : cases) {
        EXPECT_NEAR(ProbabilitySumAboveZero({{1.0, 2, 0}, {0.3, 2, 0}, {-2.0 / c.nu, c.nu, 0}}),
                    c.upper, 1e-9)
            << c.nu;
    }
}

// A numerator of huge noncentrality against the critical value of F(1, 1)
// at alpha 1e-10 (4e19) or 1e-14 (4e27), as one error df gives: the
// numerator is its mean to 1e-6 of itself, and P = P(chi2(1) < (1 + nc)/k)
// = erf(sqrt((1 + nc) / (2 k))) (mpmath, 30 digits). The phase of such a sum
// turns slowly as a line long after the denominator has settled, and the
// tail had been taken against the slope at its start, where the settling
// denominator still turns the other way: the inversion failed. Chernoff's
// bound, which stands in where it fails, was 1 where its optimum lay 1e22
// below its pole.
TEST(ChiSquareSum, ANearlyConstantNumeratorAgainstAHugeCriticalValue) {
    const struct {
        double nc, k, upper;
    } cases[] = {
        {1e23, 4e27, 0.0039894061814816444},  {1e21, 4e27, 0.00039894226377883828},
        {1e25, 4e27, 0.039877611676744925},   {1e15, 4e19, 0.0039894061814816466},
        {1e13, 4e19, 0.00039894226377885823},
    };
    for (const auto& c : cases) {
        const std::vector<ChiSquareTerm> terms = {{1.0, 1.0, c.nc}, {-c.k, 1.0, 0.0}};
        double p = -1.0;
        EXPECT_NO_THROW(p = ProbabilitySumAboveZero(terms)) << c.nc << " " << c.k;
        EXPECT_NEAR(p, c.upper, 1e-12) << c.nc << " " << c.k;
        const double bound = SumAboveZeroUpperBound(terms);
        EXPECT_GE(bound, c.upper) << c.nc << " " << c.k;
        EXPECT_LT(bound, 3.0 * c.upper) << c.nc << " " << c.k;
    }
}

// The sums the univariate rows invert where A'ΣA is not spherical: for each
// eigenvalue psi a term psi chi2(a, nc) and one -c a / nu psi chi2(nu).
// Expected values from Imhof's integral and, along another path, the
// Laplace inversion, at 30 digits with mpmath
// (verification/chi_square_sum/imhof_reference.py). Error df of 959 and
// beyond take the path of the oscillating tail.
TEST(ChiSquareSum, UnivariateRowsAgainstTheirInversionAt30Digits) {
    const struct {
        double a, nu, c;
        std::vector<std::pair<double, double>> psiAndShift;
        double upper;
    } cases[] = {
        {1, 959, 3.0, {{1.0, 6.0}, {0.4, 2.5}}, 0.77177683287109824551},
        {1, 959, 1.6, {{1.0, 6.0}, {0.4, 2.5}}, 0.91574753263397080288},
        {1, 959, 3.0, {{1.0, 40.0}, {0.4, 25.0}}, 0.99999999252792875691},
        {1, 100000, 3.0, {{2.5, 4.0}, {1.0, 1.0}}, 0.5651976256473200213},
        {2, 30, 2.1, {{1.0, 3.0}, {0.5, 0.0}, {0.2, 5.0}}, 0.45239760005843182475},
        {3, 12, 2.9, {{1.0, 0.5}, {0.1, 20.0}}, 0.18949951293087793904},
        {1, 5000000, 3.84, {{1.0, 1.5}, {0.3, 0.8}}, 0.19441798796062776416},
        {4, 200, 1.3, {{1.0, 2.0}, {0.7, 1.0}, {0.2, 0.0}, {0.05, 9.0}}, 0.50809286528802316865},
    };
    for (const auto& c : cases) {
        std::vector<ChiSquareTerm> terms;
        for (const auto& [psi, shift] : c.psiAndShift) {
            terms.push_back({psi, c.a, shift});
            terms.push_back({-c.c * c.a / c.nu * psi, c.nu, 0.0});
        }
        EXPECT_NEAR(ProbabilitySumAboveZero(terms), c.upper, 1e-9)
            << c.a << " " << c.nu << " " << c.c << " " << c.psiAndShift.size();
    }
}

// Noncentralities from 1e6 to 1e12, a few a decade and the band 1e8 ... 5e8
// once refused: where the critical value lies far below the mean the
// probability is 1 to double precision (Chernoff's bound under 1e-20 at 30
// digits); where it lies near the mean, far above or far below, the
// noncentral F tail by conditioning on its numerator, with mpmath
// (verification/chi_square_sum/huge_noncentrality.py). Every row computes;
// the worst error is some 1.3e-12, where an oscillating tail carries the
// probability (1e-8 at a critical value 1e4 times the mean). Chernoff's
// upper bound holds on every row.
TEST(ChiSquareSum, HugeNoncentralitiesAgainstTheirReferenceTable) {
    std::ifstream table(QUORIX_SOURCE_DIR "/verification/chi_square_sum/huge_noncentrality.tsv");
    ASSERT_TRUE(table) << "reference table missing";
    std::string line;
    int rows = 0;
    while (std::getline(table, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string a, nu, c, shifts, upper;
        std::getline(fields, a, '\t');
        std::getline(fields, nu, '\t');
        std::getline(fields, c, '\t');
        std::getline(fields, shifts, '\t');
        std::getline(fields, upper, '\t');
        std::vector<ChiSquareTerm> terms;
        std::istringstream pairs(shifts);
        std::string pair;
        while (pairs >> pair) {
            const double psi = std::stod(pair.substr(0, pair.find(';')));
            const double shift = std::stod(pair.substr(pair.find(';') + 1));
            terms.push_back({psi, std::stod(a), shift});
            terms.push_back(
                {-std::stod(c) * std::stod(a) / std::stod(nu) * psi, std::stod(nu), 0.0});
        }
        double p = -1.0;
        EXPECT_NO_THROW(p = ProbabilitySumAboveZero(terms)) << line;
        EXPECT_NEAR(p, std::stod(upper), 1e-10) << line;
        // The bound that stands in where the inversion fails lies above the
        // probability, and is of use where the probability is small.
        const double bound = SumAboveZeroUpperBound(terms);
        EXPECT_GE(bound, std::stod(upper) - 1e-15) << line;
        if (std::stod(upper) < 1e-6) EXPECT_LT(bound, 1e-2) << line;
        ++rows;
    }
    EXPECT_GE(rows, 100);
}
