#pragma once
// The project model: the one description of the service being generated.
// Plain data; nothing here checks what the fields hold.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// One method or one event.
struct CInterfaceItem {
    std::string Name;
    std::string Parameters;

    bool operator==(const CInterfaceItem&) const = default;
};

// An ordered list of items, held by value. Indexes outside 0..GetSize()-1 are
// refused without effect: GetAt gives an empty item, SetAt and RemoveAt do nothing.
class CInterfaceItemArray {
  public:
    int GetSize() const { return static_cast<int>(m_items.size()); }
    CInterfaceItem GetAt(int index) const;
    void SetAt(int index, const CInterfaceItem& item);
    int Add(const CInterfaceItem& item);
    int Add(CInterfaceItem&& item);
    void RemoveAt(int index, int count = 1);
    void RemoveAll() { m_items.clear(); }
    // Room for count items in all, so that a list whose length is known
    // early is not grown by doubling; throws as std::vector::reserve does.
    void Reserve(std::size_t count) { m_items.reserve(count); }

    // Read-only view for the generators, which walk the whole list.
    const std::vector<CInterfaceItem>& Items() const { return m_items; }

  private:
    std::vector<CInterfaceItem> m_items;
};

// The project file's path: the interface directory and the server name.
inline constexpr char kProjectFilePathFormat[] = "%s\\%s.pid";

// Told what the project-file reader passes over, for warnings about files
// edited by hand. The desktop program reads without one.
class CProjectFileListener {
  public:
    virtual ~CProjectFileListener() = default;
    // A line that the reader ignores, or takes as its writer never writes; line counts from 1.
    virtual void Ignored(int line, const std::string& what) = 0;
    // The file cannot be read; the default reports message as it is.
    virtual void Unreadable(const std::string& message, const std::string& reason);
};

// The buffer-allocation modes of the generated classes; Reset chooses one time.
inline constexpr std::string_view kOneTimeBufferAllocation = "ONE_TIME_BUFFER_ALLOCATION";
inline constexpr std::string_view kEachTimeBufferAllocation = "EACH_TIME_BUFFER_ALLOCATION";

class CWizard {
  public:
    CWizard() = default;
    virtual ~CWizard() = default;

    void Reset();

    // The writers and the run, over the installed run context; the run itself
    // is GenerateAll(model, context) in generator/GenerationRun.h.
    // The project file.
    void WriteProjectFile();
    // Adds the file's content to the model; false (after reporting) when it cannot be read.
    bool ReadProjectFile(const std::string& path, CProjectFileListener* listener = nullptr);

    // The generated files, one writer each.
    void WriteInterfaceHeader();
    void WriteClientDispatch();
    void WriteServerDispatch();
    void WriteClientMethods();
    void WriteServerMethods();
    void WriteLibraryProject();
    void WritePrecompiledHeaderFiles();

    // The generation run.
    void GenerateAll();
    std::string ProjectFilePath() const;
    std::vector<std::string> OutputFileList(const std::string& projectFilePath) const;

    std::string Server;
    std::string FullPathInclude;
    std::string FullPathSource;
    std::string FullPathInterface;
    std::string OutputBufferSize;
    std::string InputBufferSize;
    std::string SinkEventBufferSize;
    std::string PipeTimeout;
    std::string BufferAllocation;
    CInterfaceItemArray Methods;
    CInterfaceItemArray Events;
    std::string Structures;
};

// Line tests of the project-file reader; a line may end in "\n" or not.
int ReadKeyValue(std::string_view line, std::string_view key, std::string& value);
int IsSectionHeader(std::string_view line, std::string_view header);
