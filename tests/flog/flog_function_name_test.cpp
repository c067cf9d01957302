// Function names of log statements, from GCC's and clang's pretty function names.

#include "core/flog.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The expected name keeps namespaces, classes and the function. Return type, parameters,
// qualifiers, template arguments, ABI tags, unnamed namespaces and trailing lambda parts go.
TEST(FunctionName, PrettyNameTable)
{
    // For example, a::Outer<std::pair<int, int> >::Inner<3>::run loses both argument lists and
    // becomes a::Outer::Inner::run; the comma and spaces inside the brackets must not be taken for
    // the end of the return type. Operators need care because their symbols look like brackets:
    // operator<, operator->* and operator() stay whole, and a conversion operator keeps its target
    // type with its arguments, as in operator std::vector<int>. For a function that returns a
    // function pointer, the name sits inside the first parentheses.
    const struct {
        const char* pretty;
        const char* expected;
    } table[] = {
        { "int main()", "main" },
        { "int main(int, char**)", "main" },
        { "void utils::cleanupOldLogFiles(const QString&)", "utils::cleanupOldLogFiles" },
        { "UpdateApp::UpdateApp(QObject*)", "UpdateApp::UpdateApp" },
        { "UpdateApp::~UpdateApp()", "UpdateApp::~UpdateApp" },
        { "virtual void UpdateApp::v() const &&", "UpdateApp::v" },
        { "static void UpdateApp::s()", "UpdateApp::s" },
        { "const char* ns::inner::Name::text() const volatile &", "ns::inner::Name::text" },
        { "std::string utils::name[abi:cxx11]()", "utils::name" },
        { "std::map<int, std::vector<T> > Tm<T>::get(const std::map<T, int>&) [with T = int]", "Tm::get" },
        { "void Tm<T>::u(U) [with U = double; T = int]", "Tm::u" },
        { "void a::Outer<std::pair<int, int> >::Inner<3>::run(std::function<void(int)>)",
            "a::Outer::Inner::run" },
        { "bool UpdateApp::operator()(int) const", "UpdateApp::operator()" },
        { "std::ostream& operator<<(std::ostream&, const QSize&)", "operator<<" },
        { "bool Value::operator<(const Value&) const", "Value::operator<" },
        { "bool Value::operator>=(const Value&) const", "Value::operator>=" },
        { "UpdateApp& UpdateApp::operator=(const UpdateApp&) &", "UpdateApp::operator=" },
        { "Iter& Iter::operator->*(int)", "Iter::operator->*" },
        { "Value& Value::operator[](std::size_t)", "Value::operator[]" },
        { "UpdateApp::operator bool() const", "UpdateApp::operator bool" },
        { "Holder::operator std::vector<int>() const", "Holder::operator std::vector<int>" },
        { "void* operator new [](std::size_t)", "operator new []" },
        { "utils::runOnNewThread(std::function<void()>)::<lambda(int)>", "utils::runOnNewThread" },
        { "utils::runOnNewThread(std::function<void()>)::<lambda(int)>::<lambda()>",
            "utils::runOnNewThread" },
        { "utils::runOnNewThread(std::function<void()>)::<lambda(auto:1)> [with auto:1 = int]",
            "utils::runOnNewThread" },
        { "Tm<int>::u<double>(double)::<lambda()>", "Tm::u" },
        { "void (* getHandler(int))(int)", "getHandler" },
        { "void (* ns::Table::handler(const char*))(int, int)", "ns::Table::handler" },
        { "int (& lookup())[3]", "lookup" },
        { "decltype (t.size()) sizeOf(const T&) [with T = std::vector<int>]", "sizeOf" },
        { "void {anonymous}::anon()", "anon" },
        { "void ns::{anonymous}::Helper::run()", "ns::Helper::run" },
        // Clang's forms.
        { "void (anonymous namespace)::anon()", "anon" },
        { "virtual void (anonymous namespace)::T::body()", "T::body" },
        { "void ns::(anonymous namespace)::Helper::run()", "ns::Helper::run" },
        { "auto demo::W::inLambda()::(anonymous class)::operator()(auto) const [x:auto = int]",
            "demo::W::inLambda" },
        { "void demo::W::gen(U) [U = int]", "demo::W::gen" },
        { "void main(int, char**)::L::m()", "main::L::m" },
        { "utils::cleanupOldLogFiles", "utils::cleanupOldLogFiles" },
        { "main", "main" },
        { "", "unknown" },
    };
    // The input is printed on failure, as the rows share one expectation.
    for (const auto& row : table) {
        EXPECT_EQ(flog::detail::functionName(row.pretty), row.expected) << row.pretty;
    }
    // A null pointer is accepted and gives the same name as the empty string.
    EXPECT_EQ(flog::detail::functionName(nullptr), "unknown");
}

// The macro as real code uses it.
namespace demo {
// Takes its names from the compiler that builds the test, so a form that the table does not list
// would show up here.
struct Widget {
    Widget() { constructed = FLOG_FUNCTION; }
    std::string method(int) const { return FLOG_FUNCTION; }
    // Called below with an int and a string; both instantiations must give the same name.
    template <typename T> std::string generic(T) { return FLOG_FUNCTION; }
    std::string inLambda()
    {
        // The macro expands inside the lambda's call operator, yet the name of the enclosing
        // method is expected.
        return [] { return std::string(FLOG_FUNCTION); }();
    }
    std::string constructed;
};
} // namespace demo

// The unnamed namespace around demo must not appear in the names.
TEST(FunctionName, FromTheMacro)
{
    demo::Widget widget;
    EXPECT_EQ(widget.constructed, "demo::Widget::Widget");
    EXPECT_EQ(widget.method(1), "demo::Widget::method");
    EXPECT_EQ(widget.generic(1), "demo::Widget::generic");
    EXPECT_EQ(widget.generic(std::string()), "demo::Widget::generic");
    EXPECT_EQ(widget.inLambda(), "demo::Widget::inLambda");
}

} // namespace
