/*
 * Keeps the ordered method and event lists behind index checks and gives the model its starting
 * values; GetAt hands out a copy, so a change reaches the list through SetAt.
 */
#include "model/Wizard.h"

#include <utility>

CInterfaceItem CInterfaceItemArray::GetAt(int index) const {
    if (index < 0 || index >= GetSize())
        return CInterfaceItem{};
    return m_items[static_cast<size_t>(index)];
}

void CInterfaceItemArray::SetAt(int index, const CInterfaceItem& item) {
    if (index < 0 || index >= GetSize())
        return;
    m_items[static_cast<size_t>(index)] = item;
}

int CInterfaceItemArray::Add(const CInterfaceItem& item) {
    m_items.push_back(item);
    return GetSize() - 1;
}

int CInterfaceItemArray::Add(CInterfaceItem&& item) {
    m_items.push_back(std::move(item));
    return GetSize() - 1;
}

void CInterfaceItemArray::RemoveAt(int index, int count) {
    // A range that runs past the end is refused whole: with 3 items, RemoveAt(2, 2) erases
    // nothing. Subtracting keeps index + count from overflowing.
    if (index < 0 || count < 0 || index >= GetSize() || count > GetSize() - index)
        return;
    auto first = m_items.begin() + index;
    m_items.erase(first, first + count);
}

// A newly built model has empty sizes; the defaults come from here.
void CWizard::Reset() {
    Server = "";
    if (Events.GetSize() != 0)
        Events.RemoveAll();
    if (Methods.GetSize() != 0)
        Methods.RemoveAll();
    FullPathInclude = "";
    FullPathSource = "";
    FullPathInterface = "";
    OutputBufferSize = "10240";
    InputBufferSize = "10240";
    SinkEventBufferSize = "10240";
    PipeTimeout = "5000";
    BufferAllocation = kOneTimeBufferAllocation;
    Structures = "";
}
