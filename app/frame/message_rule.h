#pragma once

// For the frame's tests: what a message the user reads may say. Header only.
//
// The numerical layer words its failures for its own developers: a routine
// and its operation before a colon ("FDist-Cdf: input parameter out of
// range", "Solver-SampleSize: answer above upper search bound"), a routine
// alone ("Enumeration: no covariate", "TetrachoricStandardError: negative
// variance"), or a bare phrase with no full stop ("Math overflow", "Matrix
// is singular", "no root", "Underflow"). Such a text names a routine, not
// an input, and gives the user nothing to act on. A calculation that fails
// names no row, so its text must itself be the reason, a sentence in the
// user's words; a refusal names its row and must not name a routine.

#include <cctype>
#include <string>

namespace message_rule {

// True when `text` names a routine of the numerical layer: a word of
// letters and digits directly before a colon that is a routine's name (it
// joins words with a hyphen or runs them together in capitals, as
// "Solver-Compromise" and "MultCriterion" do) or that opens the text
// ("Enumeration:"). A row's label before its message has spaces in it
// ("Total sample size: ...") and is no such word.
inline bool NamesARoutine(const std::string& text) {
    for (size_t colon = text.find(':'); colon != std::string::npos;
         colon = text.find(':', colon + 1)) {
        size_t begin = colon;
        while (begin > 0 && (std::isalnum(static_cast<unsigned char>(text[begin - 1])) ||
                             text[begin - 1] == '-')) {
            --begin;
        }
        if (begin == colon || !std::isalpha(static_cast<unsigned char>(text[begin]))) continue;
        const std::string word = text.substr(begin, colon - begin);
        const bool opensTheText = begin == 0;
        bool joined = word.find('-') != std::string::npos;
        for (size_t i = 1; i < word.size() && !joined; ++i) {
            joined = std::islower(static_cast<unsigned char>(word[i - 1])) &&
                     std::isupper(static_cast<unsigned char>(word[i]));
        }
        if (joined || opensTheText) return true;
    }
    return false;
}

// True when `text` is a reason in the user's words: a sentence, opening with
// a capital letter or a typeset symbol and closing with a full stop, that
// names no routine.
inline bool IsAReason(const std::string& text) {
    const size_t first = text.find_first_not_of(" \n");
    const size_t last = text.find_last_not_of(" \n");
    if (first == std::string::npos || NamesARoutine(text)) return false;
    const char open = text[first];
    const bool opens = std::isupper(static_cast<unsigned char>(open)) || open == '$';
    return opens && text[last] == '.';
}

// What is wrong with what one calculation showed; empty when nothing is.
// `refused`: the calculation refused an input, `rowNamed` telling whether
// its row is one the list shows; otherwise it failed (`failed`, its text
// the failure's) or answered (any note it gave in `text`).
inline std::string Fault(bool refused, bool rowNamed, bool failed, const std::string& text) {
    if (refused) {
        if (!rowNamed && !IsAReason(text)) return "refused on no row without a reason: " + text;
        if (text.empty()) return "refused without a message";
        if (NamesARoutine(text)) return "refused with a routine's text: " + text;
        return "";
    }
    if (failed) {
        if (NamesARoutine(text)) return "failed with a routine's text: " + text;
        if (!IsAReason(text)) return "failed without a reason: " + text;
        return "";
    }
    if (NamesARoutine(text)) return "noted with a routine's text: " + text;
    return "";
}

}  // namespace message_rule
