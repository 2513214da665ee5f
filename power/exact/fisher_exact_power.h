#pragma once

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

// The conditional test of a 2x2 table and its unconditional power.
//
// Two independent groups, the reference group a with na subjects and the
// other group b with nb, N = na + nb. Given the total number of successes m
// (the margin), the reference group's count X is hypergeometric under H0,
// whatever the common proportion; the conditional test rejects some counts
// of each margin. The power is the probability of the rejected tables when
// the groups have the proportions pa and pb, the size their probability
// when both have p0:
//
//   power = sum over m and rejected x of b(x; na, pa) b(m - x; nb, pb)
//   size  = sum over m of b(m; N, p0) P0(rejected | m)
//
// Both are sums of the rejected terms themselves, never one minus an
// acceptance probability, so that a size of 1e-19 keeps its digits.
//
// Cost: the rejected counts of a margin depend on the design only; they are
// found once per margin, by the hypergeometric terms from one saddle-point
// value and the ratio of consecutive terms, and kept while the design stays
// the same (the Sensitivity search moves only the proportions). The margins
// are walked outward from the most probable one until their whole weight is
// negligible against the sum, and within a margin the rejected terms are
// summed outward from the largest, so an evaluation costs about N terms
// where the tables have mass.
class FisherExactPower {
  public:
    // How the two-sided test orders the tables when it widens its
    // acceptance interval.
    enum Statistic : int { kFisher = 0, kLikelihoodRatio = 1, kPearson = 2 };
    // How the two-sided test shares alpha between the tails.
    enum Balancing : int { kSymmetrical = 0, kMaximizeAlpha = 1 };

    struct Design {
        int referenceSize = 1;  // na
        int otherSize = 1;      // nb
        double alpha = 0.05;
        bool oneTailed = true;
        int statistic = kFisher;
        int balancing = kSymmetrical;
        bool operator==(const Design&) const = default;
    };

    // The counts x < lower and x > upper of a margin are rejected; size is
    // their probability under H0 given the margin.
    struct Region {
        int lower = 0;
        int upper = 0;
        double size = 0.0;
    };

    // beta, the probability of the accepted tables under H1, is summed only
    // when asked for (Compromise); the margins are then walked until their
    // weight is negligible against the smaller of power and beta.
    struct Result {
        double power = 0.0;
        double size = 0.0;
        double beta = 0.0;
    };

    // Something to call now and then; it leaves by an exception when the
    // computation is to stop.
    class Poll {
      public:
        virtual ~Poll() = default;
        virtual void operator()() = 0;
    };

    // One tail rejects the small counts of the reference group: the
    // counts whose lower tail probability is at most alpha.
    // Two tails reject outside the acceptance interval that grows from the
    // mean by the more probable neighbour (the lower one on a tie) until it
    // holds 1 - alpha; the symmetrical balancing then widens the side whose
    // end has the smaller statistic by the counts whose statistic does not
    // exceed the other end's.
    Region RegionOf(const Design& design, int m);
    // The bounds of the same region, without its size.
    Region BoundsOf(const Design& design, int m);

    Result Compute(const Design& design, double pa, double pb, double p0, Poll& poll,
                   bool withBeta = false);

    // Whether the power of Compute (summed to its own rounding) reaches
    // `target`: first from bounds over every table at once (ReachesByCounts
    // below), else from part of the margins where they settle it: +1 it
    // does, -1 it does not, 0 it lies too near the target to tell without
    // them all. The margins are taken from the most probable one outward,
    // the heavier end first; each adds its rejected mass to a lower bound
    // of the power and its whole mass to what is known to lie outside the
    // rest, so that the power lies below the rejected mass so far plus the
    // mass of the margins not yet taken.
    int Reaches(const Design& design, double pa, double pb, double target, Poll& poll);

  private:
    void UseDesign(const Design& design);
    // The hypergeometric terms of margin m in the window, from windowLow_ on;
    // without `above`, those up to the mean only.
    void FillTerms(int m, bool above);
    void FillTermsAbove(int m);
    double Term(int x) const;
    double Statistic(int x, int m) const;
    Region Build(int m, bool sized);
    enum Ready : char { kUnknown = 0, kBounded = 1, kSized = 2 };
    Region OneSided(int m, int first, int last);
    Region TwoSided(int m, int first, int last, bool sized);

    // Sums over x in [s, t] of b(x; na, pa) b(m - x; nb, pb), outward from
    // the largest term.
    double SegmentSum(int m, int s, int t);
    int LargestTermAt(int m, int first, int last) const;
    // Narrows [s, t] to the counts of margin m that exist and sets *top to
    // the count of the largest term within it; false where none exists.
    bool Segment(int m, int* s, int* t, int* top) const;
    // SegmentSum to the needs of Reaches: each side from the largest term
    // ends once what it leaves out is negligible against the margin of
    // Reaches, rather than against the sum.
    double PartSum(int m, int s, int t);
    // The one-tailed bounds of neighbouring margins, carried from one margin
    // to the next: the first rejected count k, the rejected mass below it
    // and the term of count k - 1, with a bound on the rounding of the
    // mass (all of the margin m).
    struct OneSidedChain {
        int m = -1;
        int k = 0;
        double rejected = 0.0, lastTerm = 0.0, error = 0.0;
        int steps = 0;
    };
    // The bounds of margin m, from the chain where it stands next to m and
    // its sums lie clear of alpha, else from BoundsOf (the chain then
    // starts again at m).
    Region ChainedBounds(OneSidedChain& chain, int m);
    bool StartChain(OneSidedChain& chain, int m, int k);
    bool MoveChain(OneSidedChain& chain, int m);
    bool SettleChain(OneSidedChain& chain);
    // The same for two tails: the acceptance interval [lo, hi] the widening
    // by the more probable neighbour reaches, the masses rejected below and
    // above it and the terms of counts lo - 1 and hi + 1.
    struct TwoSidedChain {
        int m = -1;
        int lo = 0, hi = 0;
        double below = 0.0, above = 0.0, lowTerm = 0.0, highTerm = 0.0;
        double errorBelow = 0.0, errorAbove = 0.0;
        int steps = 0;
    };
    Region ChainedBounds(TwoSidedChain& chain, int m);
    bool StartChain(TwoSidedChain& chain, int m, int lo, int hi);
    bool MoveChain(TwoSidedChain& chain, int m);
    bool SettleChain(TwoSidedChain& chain);
    // The symmetrical balancing's widening of a settled interval; false
    // where a statistic lies too near the one it is compared with.
    bool WidenChained(const TwoSidedChain& chain, int* lo, int* hi);
    // The sum of the terms of margin m from count x outward (step -1 or
    // +1), h(x) = top, and in *rest a bound of what it leaves out.
    double TailFrom(int m, int x, int step, double top, double* rest) const;
    // Reaches from every table at once: the rejected counts of group a for
    // the margins within some standard deviations of the mean, their bounds
    // carried by the chains, summed against the cumulative masses of group
    // b. 0 where that leaves the verdict open.
    int ReachesByCounts(double target, Poll& poll);
    // A binomial's masses from its mode outward, to where the rest is
    // negligible: mass[i] of count *from + i, *lost a bound on the rest.
    static void BinomialRun(int size, double p, std::vector<double>& mass, int* from, double* lost);
    std::vector<double> runA_, runB_, cumulativeB_;
    std::vector<int> lowerOf_, upperOf_, lowerEnvelope_, upperEnvelope_;
    // Makes the masses of the terms lo..hi of margin m known.
    void KnowMasses(int lo, int hi, int m);
    // A run of counts whose masses are known, of each group.
    struct KnownRun {
        int first = 0, last = -1;
        template <class Make>
        void Cover(int lo, int hi, Make make);
    };
    KnownRun known_[2];
    // The largest term of margin m, b(x; na, pa) b(m - x; nb, pb).
    double LargestTerm(int m);
    // Sets the proportions of an evaluation and clears the masses.
    void UseProportions(double pa, double pb);
    double ReferenceMass(int x);
    double OtherMass(int y);

    Design design_;
    bool haveDesign_ = false;
    // The level, against the largest term, at which a window ends, and the
    // most the terms beyond its ends can hold.
    double negligible_ = 0.0;
    double dropped_ = 0.0;
    // While a region is built from a shorter window: the least distance of
    // a sum compared with alpha from the level it is compared with (0 where
    // the window's end itself decided something).
    struct Certainty {
        double closest = std::numeric_limits<double>::infinity();
    };
    Certainty* certainty_ = nullptr;
    void Check(double x, double level) {
        if (certainty_) certainty_->closest = std::min(certainty_->closest, std::fabs(x - level));
    }
    std::vector<Region> regions_;
    std::vector<char> ready_;

    // The terms of the margin last filled: windowCount_ of them, the term of
    // count windowLow_ at terms_[windowBegin_].
    std::vector<double> terms_;
    long windowBegin_ = 0, windowCount_ = 0;
    const double* Window() const { return terms_.data() + windowBegin_; }
    int windowLow_ = 0;
    // The largest term so far of the window, where the terms above the
    // mean are still to come.
    double peak_ = 0.0;

    // Per evaluation: the proportions and the binomial masses of each group
    // (-1 until computed).
    double pa_ = 0.0, pb_ = 0.0, odds_ = 1.0;
    std::vector<double> referenceMass_;
    std::vector<double> otherMass_;
};
