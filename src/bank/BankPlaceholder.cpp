// The bank library's first source; remove when real sources land.
namespace {
[[maybe_unused]] constexpr int placeholder = 0;
}
