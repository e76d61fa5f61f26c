/*
 * Checks the defaults of a wizard object and the value semantics of its item list. The list tests
 * build entries with one helper and flatten the list to its names with another, so one comparison
 * covers order, size and duplicates. Each test starts from a fresh object and shares no state.
 */
#include "model/Wizard.h"

#include <gtest/gtest.h>

namespace {

CInterfaceItem Item(const char* name, const char* parameters = "") {
    return {name, parameters};
}

std::vector<std::string> Names(const CInterfaceItemArray& list) {
    std::vector<std::string> names;
    for (int i = 0; i < list.GetSize(); ++i)
        names.push_back(list.GetAt(i).Name);
    return names;
}

}  // namespace

TEST(Wizard, ConstructionLeavesEverythingEmptyAndResetGivesTheDefaults) {
    CWizard wizard;
    EXPECT_EQ(wizard.OutputBufferSize, "");
    EXPECT_EQ(wizard.BufferAllocation, "");

    wizard.Server = "Alpha";
    wizard.FullPathSource = "src";
    wizard.Structures = "struct T;";
    wizard.PipeTimeout = "1";
    wizard.Methods.Add(Item("Open"));
    wizard.Events.Add(Item("Ready"));
    // The second round resets an object that already holds the defaults, so repeating the call
    // must change nothing.
    for (int round = 0; round < 2; ++round) {
        wizard.Reset();
        EXPECT_EQ(wizard.Server, "");
        EXPECT_EQ(wizard.FullPathInclude, "");
        EXPECT_EQ(wizard.FullPathSource, "");
        EXPECT_EQ(wizard.FullPathInterface, "");
        EXPECT_EQ(wizard.OutputBufferSize, "10240");
        EXPECT_EQ(wizard.InputBufferSize, "10240");
        EXPECT_EQ(wizard.SinkEventBufferSize, "10240");
        EXPECT_EQ(wizard.PipeTimeout, "5000");
        EXPECT_EQ(wizard.BufferAllocation, "ONE_TIME_BUFFER_ALLOCATION");
        EXPECT_EQ(wizard.Structures, "");
        EXPECT_EQ(wizard.Methods.GetSize(), 0);
        EXPECT_EQ(wizard.Events.GetSize(), 0);
    }
}

TEST(InterfaceItemArray, OperationsKeepOrderAndCopies) {
    CInterfaceItemArray list;
    EXPECT_EQ(list.Add(Item("P")), 0);
    EXPECT_EQ(list.Add(Item("Q")), 1);
    CInterfaceItem r = Item("R", "int r");
    EXPECT_EQ(list.Add(r), 2);
    // The list holds its own copy, so editing r after Add must not show in it.
    r.Name = "changed";
    EXPECT_EQ(list.GetAt(2), Item("R", "int r"));
    // GetAt hands out a copy too: this assignment is lost and "P" stays.
    list.GetAt(0).Name = "changed";
    EXPECT_EQ(list.GetAt(0).Name, "P");

    list.SetAt(1, Item("Q2"));
    EXPECT_EQ(Names(list), (std::vector<std::string>{"P", "Q2", "R"}));
    list.RemoveAt(1);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"P", "R"}));
    list.Add(Item("P"));
    EXPECT_EQ(Names(list), (std::vector<std::string>{"P", "R", "P"}));
    // The arguments are start index and count: 0 and 3 empty the three-item list.
    list.RemoveAt(0, 3);
    EXPECT_EQ(list.GetSize(), 0);
}

TEST(InterfaceItemArray, IndexesOutsideTheListChangeNothing) {
    CInterfaceItemArray list;
    list.Add(Item("P"));
    list.Add(Item("Q"));
    EXPECT_EQ(list.GetAt(-1), CInterfaceItem{});
    EXPECT_EQ(list.GetAt(2), CInterfaceItem{});
    list.SetAt(2, Item("X"));
    list.SetAt(-1, Item("X"));
    list.RemoveAt(2);
    list.RemoveAt(-1);
    // Index 1 exists, but 1 + 2 passes the size of 2, so not even "Q" is removed.
    list.RemoveAt(1, 2);
    list.RemoveAt(0, -1);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"P", "Q"}));
    list.RemoveAll();
    EXPECT_EQ(list.GetSize(), 0);
}
