#pragma once
// The format of a Print call, taken apart while the program is compiled: a few
// steps, each a run of the format's own text and then a line end, an argument
// or nothing. The runs hold no "\n", so printing a line searches none of the
// format's bytes, and a format that does not fit its arguments does not compile.
// The conversions are those of platform::Format, read by the same code.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>

#include "platform/output/Format.h"

namespace platform {

struct FormatStep {
    enum class Then : std::uint8_t { Nothing, LineEnd, Text, Number };
    std::uint16_t begin = 0;  // the run is [begin, begin + length) of the format
    std::uint16_t length = 0;
    Then then = Then::Nothing;
    std::uint8_t arg = 0;
    std::uint8_t width = 0;
    bool zeroPad = false;
};

struct CompiledFormat {
    static constexpr std::size_t kMaxSteps = 8;
    // The widest a number can come out: sign, ten digits, or the width.
    static constexpr std::size_t kNumberRoom = 11;

    const char* text = nullptr;
    // Bytes of the runs, two per line end, and room for each number.
    std::size_t fixedBytes = 0;
    std::uint8_t stepCount = 0;
    FormatStep steps[kMaxSteps] = {};
};

namespace print_format_detail {

// Not constexpr: reaching it while compiling a format is the compile error.
void FormatDoesNotFitItsArguments();
void FormatHasTooManyLinesAndConversions();

template <typename T>
constexpr bool kIsNumber = std::is_same_v<std::remove_cvref_t<T>, int>;

}  // namespace print_format_detail

template <typename... Args>
class PrintFormat {
  public:
    template <std::size_t N>
    consteval PrintFormat(const char (&format)[N]) {
        using namespace print_format_detail;
        constexpr bool isNumber[] = {kIsNumber<Args>..., false};
        const std::size_t size = N - 1;
        if (size > UINT16_MAX)
            FormatHasTooManyLinesAndConversions();
        m_compiled.text = format;
        std::size_t next = 0;
        std::size_t runBegin = 0;
        auto endStep = [&](std::size_t runEnd, FormatStep::Then then) -> FormatStep& {
            if (m_compiled.stepCount == CompiledFormat::kMaxSteps)
                FormatHasTooManyLinesAndConversions();
            FormatStep& step = m_compiled.steps[m_compiled.stepCount++];
            step.begin = static_cast<std::uint16_t>(runBegin);
            step.length = static_cast<std::uint16_t>(runEnd - runBegin);
            step.then = then;
            m_compiled.fixedBytes += runEnd - runBegin;
            return step;
        };
        std::size_t i = 0;
        while (i < size) {
            if (format[i] == '\n') {
                endStep(i, FormatStep::Then::LineEnd);
                m_compiled.fixedBytes += 2;
                runBegin = ++i;
                continue;
            }
            if (format[i] != '%') {
                ++i;
                continue;
            }
            const std::size_t percent = i++;
            const Conversion conversion = ReadConversion(std::string_view(format, size), i);
            if (conversion.kind == '%') {
                // The second '%' opens the next run.
                endStep(percent, FormatStep::Then::Nothing);
                runBegin = percent + 1;
                continue;
            }
            if (next >= sizeof...(Args) || conversion.width > 64)
                FormatDoesNotFitItsArguments();
            if (conversion.kind == 's' && !isNumber[next] && conversion.width == 0) {
                endStep(percent, FormatStep::Then::Text).arg = static_cast<std::uint8_t>(next);
            } else if (conversion.kind == 'd' && isNumber[next]) {
                FormatStep& step = endStep(percent, FormatStep::Then::Number);
                step.arg = static_cast<std::uint8_t>(next);
                step.width = static_cast<std::uint8_t>(conversion.width);
                step.zeroPad = conversion.zeroPad;
                m_compiled.fixedBytes += conversion.width > CompiledFormat::kNumberRoom
                                             ? conversion.width
                                             : CompiledFormat::kNumberRoom;
            } else {
                FormatDoesNotFitItsArguments();
            }
            ++next;
            runBegin = i;
        }
        if (next != sizeof...(Args))
            FormatDoesNotFitItsArguments();
        if (runBegin < size)
            endStep(size, FormatStep::Then::Nothing);
    }

    const CompiledFormat& Compiled() const { return m_compiled; }

  private:
    CompiledFormat m_compiled;
};

}  // namespace platform
