// Generates all nine files in memory from a fuzzed project file and checks
// what must always hold: every line feed comes with its carriage return, the
// same model and clock give the same bytes, and no file outgrows a bound that
// is linear in the model's texts.
#include <cstddef>
#include <cstdint>

#include "generator/GenerationRun.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

bool EveryLineFeedHasItsCarriageReturn(const std::string& bytes) {
    for (std::size_t at = bytes.find('\n'); at != std::string::npos;
         at = bytes.find('\n', at + 1)) {
        if (at == 0 || bytes[at - 1] != '\r')
            return false;
    }
    return true;
}

// Each text of the model appears a bounded number of times per item and per
// file; text mode may double every byte.
std::size_t SizeBound(const CWizard& model) {
    std::size_t fields = model.Server.size() + model.FullPathInclude.size() +
                         model.FullPathSource.size() + model.FullPathInterface.size() +
                         model.OutputBufferSize.size() + model.InputBufferSize.size() +
                         model.SinkEventBufferSize.size() + model.PipeTimeout.size() +
                         model.BufferAllocation.size();
    std::size_t bound = 16384 + 64 * fields + model.Structures.size();
    for (const CInterfaceItemArray* list : {&model.Methods, &model.Events}) {
        for (const CInterfaceItem& item : list->Items())
            bound += 2048 + 16 * (model.Server.size() + item.Name.size() + item.Parameters.size());
    }
    return 2 * bound;
}

std::vector<platform::CMemoryTarget::File> Generate(fuzz::Harness& harness, CWizard& model) {
    harness.capture.Clear();
    GenerateAll(model, harness.context);
    return harness.capture.Files();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::Harness harness;
    std::string_view input(reinterpret_cast<const char*>(data), size);

    CWizard model = harness.Read(input);
    const std::size_t bound = SizeBound(model);
    // A few repeated long names make outputs of gigabytes, which the memory
    // target would hold twice; the property is the same at smaller sizes.
    if (bound > (std::size_t{32} << 20))
        return 0;
    const std::vector<platform::CMemoryTarget::File> first = Generate(harness, model);
    fuzz::Check(first.size() == 9, "a run does not give nine files");
    for (const platform::CMemoryTarget::File& file : first) {
        fuzz::Check(EveryLineFeedHasItsCarriageReturn(file.bytes), "a line feed without CR");
        fuzz::Check(file.bytes.size() <= bound, "a file outgrows the bound of its model");
    }
    const std::vector<platform::CMemoryTarget::File> second = Generate(harness, model);
    for (std::size_t i = 0; i < first.size(); ++i) {
        fuzz::Check(first[i].path == second[i].path && first[i].bytes == second[i].bytes,
                    "the same model and clock give other bytes");
    }
    return 0;
}
