// Every allocation of each operation is failed in turn: a failed operation must leave its containers as they
// were (count, elements, capacity, flags, which buffers they own and what those hold) and must not leak.
#include <functional>

#include "containers_fixture.h"

namespace {

using FaultSweep = Containers;

// A container that the sweep must destroy. The flag decides whether its elements are treated as
// owned buffers, both when its state is recorded and when it is released.
struct Held {
    HORVAARRAY handle;
    bool list;
};

// The state of one container at a moment, copied out so that it outlasts later changes. For a
// list, the elements are the raw buffer pointers, so comparing them shows whether the same buffers
// are still owned, while the buffer strings show whether their bytes changed.
struct Snapshot {
    tagORVAARRAY header;
    std::string elements;
    std::vector<std::string> buffers;

    // The header is compared field by field, leaving out the data pointer: the elements may have
    // moved to another block as long as their bytes and the capacity are the same.
    bool operator==(const Snapshot& other) const {
        return header.flags == other.header.flags && header.growthStep == other.header.growthStep &&
               header.minBufferSize == other.header.minBufferSize &&
               header.elementSize == other.header.elementSize && header.count == other.header.count &&
               header.capacity == other.header.capacity && header.userData == other.header.userData &&
               header.compare == other.header.compare && elements == other.elements &&
               buffers == other.buffers;
    }
};

Snapshot snapshotOf(const Held& held) {
    Snapshot s;
    const tagORVAARRAY* h = orva::containers::headerOf(held.handle);
    s.header = *h;
    // The multiplication is done in size_t, so that count times element size is not limited to the
    // range of int.
    s.elements.assign(reinterpret_cast<const char*>(h->data), size_t{h->count} * h->elementSize);
    if (held.list) {
        for (WORD i = 0; i < h->count; ++i) {
            const auto* buffer = static_cast<const char*>(reinterpret_cast<LPVOID*>(h->data)[i]);
            // The length comes from the memory block, not from a terminator, so padding and zero
            // bytes are part of the comparison.
            s.buffers.emplace_back(buffer, OMEMSIZE(buffer));
        }
    }
    return s;
}

// The kind must match, because the list call refuses a plain array and would leave it allocated.
void destroyHeld(const Held& held) {
    if (held.list) {
        ORVABUFFERLISTDESTROY(held.handle);
    } else {
        ORVAARRAYDESTROY(held.handle);
    }
}

// Adds elements until the block is full, so that the next growth must allocate.
void fillArray(HORVAARRAY a) {
    DWORD value = 1000;
    // The loop stops exactly at the capacity, so filling does not itself trigger a growth. The
    // values 1000, 1007 and so on exceed those the arrays start with, so a sorted ascending array
    // takes them at its end.
    while (ORVAARRAYGETCOUNT(a) < capacityOf(a)) {
        ORVAARRAYADD(a, &value, 1);
        value += 7;
    }
}

HORVAARRAY fullArray(bool sorted) {
    HORVAARRAY a = makeDwordArray({40, 10, 30, 20});
    if (sorted) ORVAARRAYSETSORTSTATE(a, TRUE);
    fillArray(a);
    return a;
}

// The minimum, at most 5 in the calls below, is shorter than the 7 bytes of an item, so it shows
// only in buffers that an operation creates as padding.
HORVABUFFERLIST fullList(bool sorted, WORD minimum = 0) {
    HORVABUFFERLIST list = ORVABUFFERLISTCREATE(FALSE);
    ORVABUFFERLISTSETMINSIZE(list, minimum);
    if (sorted) {
        ORVABUFFERLISTSETCOMPAREPROC(list, ORVASTRINGLISTCOMPAREPROC);
        ORVABUFFERLISTSETSORTSTATE(list, TRUE);
    }
    char text[] = "item a";
    // At least two items are added even if a new list starts with no capacity, where count and
    // capacity would already be equal at 0. After that it runs until the block is full.
    for (int i = 0; ORVABUFFERLISTGETCOUNT(list) < capacityOf(list) || i < 2; ++i) {
        // Steps of 7 letters give a, h, o, v, c and so on, which repeat only after 26 items and
        // are not in order, so a sorted list has to insert in the middle.
        text[5] = static_cast<char>('a' + (i * 7) % 26);
        ORVABUFFERLISTADD(list, text, sizeof text);
    }
    return list;
}

// Names in both upper and lower case make the case-sensitive and the case-insensitive order
// differ, which gives the resort operation real work.
HORVASTRINGLIST sortedStrings() {
    HORVASTRINGLIST list = makeStringList({"pear", "apple", "fig", "Apple"});
    ORVASTRINGLISTSETSORTSTATE(list, TRUE);
    // A full block, so that a re-sort must grow it.
    std::string name = "kiwi";
    while (ORVASTRINGLISTGETCOUNT(list) < capacityOf(list)) {
        ORVASTRINGLISTADD(list, name.c_str());
        // The first letter advances by 3, giving k, n, q, t, w, z, and continues at A after z.
        name[0] = static_cast<char>(name[0] == 'z' ? 'A' : name[0] + 3);
    }
    return list;
}

// One row of the sweep. The containers are built by a function because a run may change them, so
// each round of the sweep needs fresh ones. The run reports true for success.
struct Operation {
    const char* name;
    std::function<std::vector<Held>()> build;
    // Runs the operation; containers it creates are added to `made`.
    std::function<bool(std::vector<Held>&, std::vector<Held>& made)> run;
    // When set, a failed run is not compared with the earlier state, but its containers must still
    // be released without a leak.
    bool partialOnFailure = false;  // access keeps the buffers it made before the failure
};

// Against the starting values 10 to 40, these fall before, between and after the existing
// elements, and 25 occurs twice, so sorted operations also meet a duplicate.
const DWORD kValues[] = {25, 5, 45, 25};

// Each row must need memory at least once, or the sweep reports that it never failed. That is why
// the containers are full or the indexes lie well beyond the count.
std::vector<Operation> operations() {
    auto array = [](bool sorted) {
        // The flag is captured by value, since the returned function is called long after this
        // factory has finished. The helper for created containers is captured by value in the rows
        // for the same reason.
        return [sorted] { return std::vector<Held>{{fullArray(sorted), false}}; };
    };
    auto twoArrays = [] {
        return std::vector<Held>{{fullArray(false), false}, {makeDwordArray({1, 2, 3}), false}};
    };
    auto list = [](bool sorted, WORD minimum = 0) {
        return [sorted, minimum] { return std::vector<Held>{{fullList(sorted, minimum), true}}; };
    };
    auto twoLists = [](bool sorted) {
        return [sorted] { return std::vector<Held>{{fullList(sorted), true}, {fullList(false, 3), true}}; };
    };
    // Turns a returned handle into a success flag and registers it for release. A null handle is
    // not recorded, so after a failure the list of created containers must be empty.
    auto made = [](HORVAARRAY h, bool isList, std::vector<Held>& out) {
        if (h != nullptr) out.push_back({h, isList});
        return h != nullptr;
    };
    return {
        {"sorted array add", array(true),
         [](auto& c, auto&) { return ORVAARRAYADD(c[0].handle, kValues, 4); }},
        {"array set beyond the count", array(false),
         [](auto& c, auto&) { return ORVAARRAYSET(c[0].handle, 40, kValues, 2); }},
        {"sorted array set", array(true),
         [](auto& c, auto&) { return ORVAARRAYSET(c[0].handle, 1, kValues, 3); }},
        {"array insert", array(false),
         [](auto& c, auto&) { return ORVAARRAYINSERT(c[0].handle, 2, kValues, 4); }},
        {"array copy", array(true),
         [made](auto& c, auto& m) { return made(ORVAARRAYCOPY(c[0].handle, 3, 5), false, m); }},
        {"array cut", array(false),
         [made](auto& c, auto& m) { return made(ORVAARRAYCUT(c[0].handle, 0, 10), false, m); }},
        {"array sort", array(false), [](auto& c, auto&) { return ORVAARRAYSORT(c[0].handle); }},
        {"array sort state", array(false),
         [](auto& c, auto&) { return ORVAARRAYSETSORTSTATE(c[0].handle, TRUE); }},
        {"array sort order", array(true),
         [](auto& c, auto&) { return ORVAARRAYSETSORTORDER(c[0].handle, FALSE); }},
        {"sorted array set count", array(true),
         [](auto& c, auto&) { return ORVAARRAYSETCOUNT(c[0].handle, 40); }},
        {"array access", array(false),
         [](auto& c, auto&) { return ORVAARRAYACCESS(c[0].handle, 60) != nullptr; }},
        {"array move within", array(false),
         [](auto& c, auto&) { return ORVAARRAYINSERTARRAY(c[0].handle, 30, c[0].handle, 0, 2, TRUE); }},
        {"array copy within", array(true),
         [](auto& c, auto&) { return ORVAARRAYADDARRAY(c[0].handle, c[0].handle, 0, 3, FALSE); }},
        {"array move between", twoArrays,
         [](auto& c, auto&) { return ORVAARRAYSETARRAY(c[0].handle, 20, c[1].handle, 0, 3, TRUE); }},
        {"array insert beyond an empty source range", twoArrays,
         [](auto& c, auto&) { return ORVAARRAYINSERTARRAY(c[0].handle, 40, c[1].handle, 3, 1, TRUE); }},
        {"list add", list(true), [](auto& c, auto&) { return ORVABUFFERLISTADD(c[0].handle, "new", 4); }},
        {"sorted list set", list(true),
         [](auto& c, auto&) { return ORVABUFFERLISTSET(c[0].handle, 1, "zz", 3); }},
        {"unsorted list set", list(false, 4),
         [](auto& c, auto&) { return ORVABUFFERLISTSET(c[0].handle, 1, "a longer content", 17); }},
        {"list set beyond the count", list(false, 2),
         [](auto& c, auto&) { return ORVABUFFERLISTSET(c[0].handle, 30, "far", 4); }},
        {"sorted list set beyond the count", list(true),
         [](auto& c, auto&) { return ORVABUFFERLISTSET(c[0].handle, 30, "far", 4); }},
        {"list insert", list(false),
         [](auto& c, auto&) { return ORVABUFFERLISTINSERT(c[0].handle, 0, "x", 2); }},
        {"list copy", list(false),
         [made](auto& c, auto& m) { return made(ORVABUFFERLISTCOPY(c[0].handle, 1, 4), true, m); }},
        {"list cut", list(true),
         [made](auto& c, auto& m) { return made(ORVABUFFERLISTCUT(c[0].handle, 1, 4), true, m); }},
        {"list set count", list(false, 5),
         [](auto& c, auto&) { return ORVABUFFERLISTSETCOUNT(c[0].handle, 30); }},
        {"sorted list set count", list(true),
         [](auto& c, auto&) { return ORVABUFFERLISTSETCOUNT(c[0].handle, 30); }},
        {"list set size beyond the count", list(false),
         [](auto& c, auto&) { return ORVABUFFERLISTSETSIZE(c[0].handle, 20, 9); }},
        {"sorted list set size", list(true),
         [](auto& c, auto&) { return ORVABUFFERLISTSETSIZE(c[0].handle, 2, 40); }},
        {"list set list by copy", twoLists(true),
         [](auto& c, auto&) { return ORVABUFFERLISTSETLIST(c[0].handle, 2, c[1].handle, 1, 3, FALSE); }},
        {"list set list by move", twoLists(false),
         [](auto& c, auto&) { return ORVABUFFERLISTSETLIST(c[0].handle, 2, c[1].handle, 1, 3, TRUE); }},
        {"list insert list beyond the count", twoLists(false),
         [](auto& c, auto&) { return ORVABUFFERLISTINSERTLIST(c[0].handle, 30, c[1].handle, 0, 2, TRUE); }},
        {"list set list within", list(false),
         [](auto& c, auto&) { return ORVABUFFERLISTSETLIST(c[0].handle, 3, c[0].handle, 0, 2, TRUE); }},
        {"list add list by copy", twoLists(true),
         [](auto& c, auto&) {
             // ORVA_TOEND takes the whole second list, so there is a duplicate to allocate for
             // each of its buffers and a failure can hit after several of them exist.
             return ORVABUFFERLISTADDLIST(c[0].handle, c[1].handle, 0, ORVA_TOEND, FALSE);
         }},
        {"list add list by move", twoLists(false),
         [](auto& c, auto&) { return ORVABUFFERLISTADDLIST(c[0].handle, c[1].handle, 1, 2, TRUE); }},
        {"list access", list(false, 1),
         [](auto& c, auto&) { return ORVABUFFERLISTACCESS(c[0].handle, 25) != nullptr; }, true},
        {"sorted string add",
         [] {
             return std::vector<Held>{{sortedStrings(), true}};
         },
         [](auto& c, auto&) { return ORVASTRINGLISTADD(c[0].handle, "banana"); }},
        {"case-insensitive resort",
         [] {
             return std::vector<Held>{{sortedStrings(), true}};
         },
         [](auto& c, auto&) {
             // Setting another comparison on a sorted list sorts it anew. If that fails, the old
             // comparison must still be in place, which the snapshot checks through the header.
             return ORVASTRINGLISTSETCOMPAREPROC(c[0].handle, ORVASTRINGLISTCOMPAREIPROC);
         }},
        {"string set",
         [] {
             return std::vector<Held>{{makeStringList({"one", "two"}), true}};
         },
         [](auto& c, auto&) { return ORVASTRINGLISTSET(c[0].handle, 5, "six"); }},
    };
}

TEST_F(FaultSweep, EachFailedAllocationLeavesTheContainersAsTheyWere) {
    // Counted before any container exists, so it is the level that each round has to return to.
    const DWORD baseline = OmemTestLiveBlocks();
    for (const Operation& op : operations()) {
        int failures = 0;
        // Each round fails one request, counted from 1, on newly built containers, so no round
        // sees what an earlier failure left behind.
        for (DWORD nth = 1;; ++nth) {
            ASSERT_LT(nth, 500u) << op.name << ": the sweep does not end";
            std::vector<Held> containers = op.build();
            std::vector<Snapshot> before;
            for (const Held& h : containers)
                before.push_back(snapshotOf(h));
            const DWORD blocks = OmemTestLiveBlocks();

            std::vector<Held> made;
            // The fault is armed only after the containers are built and recorded, so request 1 is
            // the first one made by the operation itself.
            OmemTestFailNth(nth, FALSE, OMEM_FAULT_ALL);
            const bool done = op.run(containers, made);
            // Read before the containers are destroyed, so that it stands for the operation alone.
            const DWORD requests = OmemTestRequestCount();
            OmemTestClearFaults();

            if (!done) {
                ++failures;
                EXPECT_TRUE(made.empty()) << op.name << ", request " << nth;
                if (!op.partialOnFailure) {
                    for (size_t i = 0; i < containers.size(); ++i) {
                        EXPECT_TRUE(snapshotOf(containers[i]) == before[i])
                            << op.name << ": container " << i << " changed when request " << nth << " failed";
                    }
                    // A higher number would mean that a half-finished result was left behind, a
                    // lower one that something the containers still need was freed.
                    EXPECT_EQ(OmemTestLiveBlocks(), blocks) << op.name << ", request " << nth;
                }
            }
            for (const Held& h : made)
                destroyHeld(h);
            for (const Held& h : containers)
                destroyHeld(h);
            // Checked after successful runs as well, so moved or copied buffers must have exactly
            // one owner by the time everything is destroyed.
            EXPECT_EQ(OmemTestLiveBlocks(), baseline) << op.name << ", request " << nth;
            // An operation with 3 requests fails in rounds 1 to 3. In round 4 it makes 3 requests,
            // fewer than 4, so the fault was not reached and the sweep ends. The request count
            // decides this, not the success of the run.
            if (requests < nth) break;  // the operation made fewer requests: every one has been failed once
        }
        // Without this, an operation that needs no memory would pass although nothing about its
        // failure had been tested.
        EXPECT_GT(failures, 0) << op.name << " never failed";
    }
}

}  // namespace
