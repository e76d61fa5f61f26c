#pragma once
// Installs a replacement of a process-wide service for one scope and puts the
// previous one back on every way out, a failed test assertion included.
//
//   platform::Scoped<platform::InstallContext> context(&inMemory);
//   platform::Scoped<platform::InstallErrorSink> errors(collect);
//
// Install is any function that takes the new service and returns the previous one.
#include <type_traits>
#include <utility>

namespace platform {

namespace detail {

template <typename Function>
struct InstallTraits;

template <typename Service>
struct InstallTraits<Service (*)(Service)> {
    using Type = Service;
};

}  // namespace detail

template <auto Install>
class Scoped {
  public:
    using Service = typename detail::InstallTraits<decltype(Install)>::Type;

    explicit Scoped(Service replacement) : m_previous(Install(std::move(replacement))) {}
    ~Scoped() { Install(std::move(m_previous)); }
    Scoped(const Scoped&) = delete;
    Scoped& operator=(const Scoped&) = delete;

  private:
    Service m_previous;
};

}  // namespace platform
