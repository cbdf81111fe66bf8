// Random sequences of operations on sorted arrays, checked against a plain model of the ordering rules.
// The default order is searched inline and a caller's procedure through calls; an array using a procedure
// with the very same order must end up identical to the one using the default.
#include <algorithm>
#include <random>

#include "containers_fixture.h"

namespace {

using SortedModel = Containers;

// The default order, reached through a call: the array that uses it takes the documented search path.
SHORT WINAPI viaProcedure(HORVAARRAY array, LPCVOID element, LPCVOID key) {
    // Hands the work to the default procedure, so the order is identical and only the function
    // pointer differs. Any difference between the two arrays then comes from the search path and
    // not from the ordering.
    return ORVAARRAYCOMPAREPROC(array, element, key);
}

// Elements as byte strings, kept in the order the array must have.
class Model {
  public:
    Model(size_t size, bool ascending) : size_(size), ascending_(ascending) {}

    // Finds the place by binary search, so elements_ must already be in order. Ascending passes
    // elements equal to e, descending stops before them: adding 2 to {1,2,2,3} gives index 3,
    // adding 2 to {3,2,2,1} gives index 1. std::string compares its bytes as unsigned values.
    size_t insertionPoint(const std::string& e) const {
        const auto goesRight = [&](const std::string& x) { return ascending_ ? x <= e : x > e; };
        return std::partition_point(elements_.begin(), elements_.end(), goesRight) - elements_.begin();
    }
    void add(const std::string& e) { elements_.insert(elements_.begin() + insertionPoint(e), e); }
    // An index at or past the end removes nothing, and a count that runs past the end is cut to
    // what is left: remove(3, 5) on five elements erases two.
    void remove(size_t index, size_t n) {
        if (index >= elements_.size()) return;
        n = std::min(n, elements_.size() - index);
        elements_.erase(elements_.begin() + index, elements_.begin() + index + n);
    }
    // The zero elements go through add and so land where the order puts them, not at the end.
    // Ascending {1,2} grown to three becomes {0,1,2}.
    void growTo(size_t count) {
        while (elements_.size() < count)
            add(std::string(size_, '\0'));
    }
    // Replacing is removal followed by sorted adds, so the new elements need not end up at index.
    // Ascending {1,2,3} with set(1, {0,0}) drops 2 and 3 and becomes {0,0,1}.
    void set(size_t index, const std::vector<std::string>& es) {
        if (index < elements_.size()) {
            remove(index, es.size());
        } else {
            // Growing comes first, so the final count is index plus the number of new elements:
            // two elements set at 5 in an array of three leave seven.
            growTo(index);
        }
        for (const std::string& e : es)
            add(e);
    }
    void setCount(size_t count) {
        if (count < elements_.size()) {
            // Shrinking cuts the tail of the order, which is the largest elements when ascending
            // and the smallest when descending.
            elements_.resize(count);
        } else {
            growTo(count);
        }
    }
    // Ascending: the first equal element; descending: the last one.
    WORD find(const std::string& key) const {
        if (ascending_) {
            const auto at = std::lower_bound(elements_.begin(), elements_.end(), key);
            return at != elements_.end() && *at == key ? static_cast<WORD>(at - elements_.begin())
                                                       : ORVA_NOINDEX;
        }
        // Stops at the first element below the key and looks one back. For key 2 in {3,2,2,1} the
        // stop is 3 and the result 2; the test against begin() keeps stop - 1 valid when no
        // element reaches the key.
        const auto stop = std::partition_point(elements_.begin(), elements_.end(),
                                               [&](const std::string& x) { return x >= key; });
        return stop != elements_.begin() && *(stop - 1) == key
                   ? static_cast<WORD>(stop - elements_.begin() - 1)
                   : ORVA_NOINDEX;
    }
    const std::vector<std::string>& elements() const { return elements_; }

  private:
    size_t size_;
    bool ascending_;
    std::vector<std::string> elements_;
};

// Reads one element per call into a string of exactly the element size, so zero bytes are kept and
// the result compares directly with Model::elements().
std::vector<std::string> contentsOf(HORVAARRAY a) {
    const WORD size = ORVAARRAYGETELEMENTSIZE(a);
    std::vector<std::string> out;
    for (WORD i = 0; i < ORVAARRAYGETCOUNT(a); ++i) {
        std::string e(size, '\0');
        ORVAARRAYGET(a, i, e.data(), 1);
        out.push_back(e);
    }
    return out;
}

TEST_F(SortedModel, RandomOperationsKeepTheOrderingRules) {
    // The fixed seed makes a failing step repeatable. The generator runs on through all sizes and
    // both orders, so changing a draw in one step changes everything after it.
    std::mt19937 random(42);
    for (WORD size : {WORD{1}, WORD{2}, WORD{3}, WORD{4}, WORD{8}}) {
        for (bool ascending : {true, false}) {
            HORVAARRAY inline_ = ORVAARRAYCREATE(size, FALSE);
            HORVAARRAY called = ORVAARRAYCREATE(size, FALSE);
            ORVAARRAYSETCOMPAREPROC(called, viaProcedure);
            for (HORVAARRAY a : {inline_, called}) {
                // Order and sort state are set while the arrays are empty, so all elements arrive
                // through sorted insertion.
                ORVAARRAYSETSORTORDER(a, ascending);
                ORVAARRAYSETSORTSTATE(a, TRUE);
            }
            Model model(size, ascending);
            // Few distinct byte values, so that equal elements are common.
            auto element = [&] {
                std::string e(size, '\0');
                // Yields 0x80 in a third of the draws and otherwise 0, 1 or 2. As a signed char
                // 0x80 would sort below 0, so it tells an unsigned byte comparison from a signed
                // one.
                for (char& c : e)
                    c = static_cast<char>(random() % 3 == 0 ? 0x80 : random() % 3);
                return e;
            };
            for (int step = 0; step < 400; ++step) {
                const unsigned choice = random() % 10;
                // The count of one array serves both, since the checks at the end of the previous
                // step stopped the test unless both matched the model.
                const WORD count = ORVAARRAYGETCOUNT(inline_);
                if (choice < 4) {
                    const WORD n = static_cast<WORD>(1 + random() % 3);
                    std::vector<std::string> es;
                    std::string bytes;
                    for (WORD i = 0; i < n; ++i) {
                        es.push_back(element());
                        bytes += es.back();
                    }
                    // The arrays take the batch in one call while the model adds its elements one
                    // by one; the results must agree.
                    for (HORVAARRAY a : {inline_, called})
                        ASSERT_TRUE(ORVAARRAYADD(a, bytes.data(), n));
                    for (const std::string& e : es)
                        model.add(e);
                } else if (choice < 6) {
                    // The index runs up to count + 1, so deletions at and past the end occur too
                    // and must still report success.
                    const WORD index = static_cast<WORD>(random() % (count + 2));
                    const WORD n = random() % 4 == 0 ? ORVA_TOEND : static_cast<WORD>(random() % 3);
                    for (HORVAARRAY a : {inline_, called})
                        ASSERT_TRUE(ORVAARRAYDELETE(a, index, n));
                    model.remove(index, n);
                } else if (choice < 8) {
                    // The index runs up to count + 2, which covers replacing, overlapping the end
                    // and leaving a gap to fill.
                    const WORD index = static_cast<WORD>(random() % (count + 3));
                    const std::vector<std::string> es = {element(), element()};
                    const std::string bytes = es[0] + es[1];
                    for (HORVAARRAY a : {inline_, called})
                        ASSERT_TRUE(ORVAARRAYSET(a, index, bytes.data(), 2));
                    model.set(index, es);
                } else if (choice < 9) {
                    // Reaches count + 3, so the same branch both shrinks and grows.
                    const WORD newCount = static_cast<WORD>(random() % (count + 4));
                    for (HORVAARRAY a : {inline_, called})
                        ASSERT_TRUE(ORVAARRAYSETCOUNT(a, newCount));
                    model.setCount(newCount);
                } else {
                    const std::string key = element();
                    EXPECT_EQ(ORVAARRAYFIND(inline_, key.data()), model.find(key));
                    EXPECT_EQ(ORVAARRAYFIND(called, key.data()), model.find(key));
                }
                // ASSERT stops at the first step that differs, before later operations can hide
                // its cause.
                ASSERT_EQ(contentsOf(inline_), model.elements()) << "size " << size << ", step " << step;
                ASSERT_EQ(contentsOf(called), model.elements()) << "size " << size << ", step " << step;
            }
            ORVAARRAYDESTROY(called);
            ORVAARRAYDESTROY(inline_);
        }
    }
}

}  // namespace
