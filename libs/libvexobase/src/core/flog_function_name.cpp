// Derives the qualified function name of a log statement from GCC's (or clang's) pretty function
// name.
//
// "std::map<int, T> ns::Foo<T>::bar(const T&) const [with T = int]"  -> "ns::Foo::bar"
// "utils::runOnNewThread(std::function<void()>)::<lambda()>"        -> "utils::runOnNewThread"
// "void (* getHandler(int))(int)"                                     -> "getHandler"
//
// The text is read once from left to right. Everything before the last blank outside brackets
// is the return type (or a specifier such as "virtual") and is dropped; template arguments,
// ABI tags and "{anonymous}::" (clang: "(anonymous namespace)::") are skipped; the first parameter list ends
// the name, unless it is followed by "::" and another name (a class local to a function), which continues it.

#include "core/flog.h"

#include <cstring>

namespace flog::detail {

namespace {

// Clang's name of an anonymous namespace, dropped with its "::" as GCC's "{anonymous}::" is.
constexpr char anonymousNamespace[] = "(anonymous namespace)::";

bool isIdentifierChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$'
        || static_cast<unsigned char>(c) >= 0x80;
}

// Index just past the bracket that closes the one at `pos` (counting only `open`/`close`).
std::size_t skipBalanced(const char* text, std::size_t pos, char open, char close)
{
    int depth = 0;
    for (; text[pos] != '\0'; ++pos) {
        if (text[pos] == open) {
            ++depth;
        } else if (text[pos] == close && --depth == 0) {
            return pos + 1;
        }
    }
    return pos;
}

// Index just past a parenthesised list; template arguments inside may hold parentheses too.
std::size_t skipParentheses(const char* text, std::size_t pos)
{
    return skipBalanced(text, pos, '(', ')');
}

bool endsWithOperator(const std::string& name)
{
    constexpr std::size_t length = sizeof("operator") - 1;
    if (name.size() < length || name.compare(name.size() - length, length, "operator") != 0) {
        return false;
    }
    return name.size() == length || !isIdentifierChar(name[name.size() - length - 1]);
}

// Copies an operator's symbol ("<<", "()", " bool", " new []") into `name`; returns the index of
// the parameter list that follows it.
std::size_t copyOperatorSymbol(const char* text, std::size_t pos, std::string& name)
{
    if (text[pos] == '(' && text[pos + 1] == ')') {
        name += "()";
        return pos + 2;
    }
    if (text[pos] == ' ' || isIdentifierChar(text[pos])) {
        // Conversion, new and delete operators: the type or keyword runs up to the parameters.
        int angle = 0;
        for (; text[pos] != '\0'; ++pos) {
            const char c = text[pos];
            if (c == '<') {
                ++angle;
            } else if (c == '>') {
                --angle;
            } else if (c == '(' && angle <= 0) {
                break;
            }
            name += c;
        }
        return pos;
    }
    for (; text[pos] != '\0' && text[pos] != '(' && text[pos] != ' '; ++pos) {
        name += text[pos];
    }
    return pos;
}

} // namespace

std::string functionName(const char* prettyFunction)
{
    if (!prettyFunction || !*prettyFunction) {
        return "unknown";
    }
    const char* text = prettyFunction;
    std::string name;
    name.reserve(std::strlen(text));
    std::size_t pos = 0;
    // At a parameter list: skips it; true when a class local to the function continues the name.
    const auto passParameters = [&]() {
        pos = skipParentheses(text, pos);
        if (text[pos] == ':' && text[pos + 1] == ':' && isIdentifierChar(text[pos + 2])) {
            name += "::";
            pos += 2;
            return true;
        }
        return false; // the end, or "::<lambda(...)>" and the like
    };
    while (text[pos] != '\0') {
        const char c = text[pos];
        if (!isIdentifierChar(c) && c != ':' && endsWithOperator(name)) {
            pos = copyOperatorSymbol(text, pos, name);
            if (text[pos] == '(' && !passParameters()) {
                break;
            }
            continue;
        }
        switch (c) {
        case '<': // template arguments
            pos = skipBalanced(text, pos, '<', '>');
            break;
        case '[': // ABI tag
            pos = skipBalanced(text, pos, '[', ']');
            break;
        case '{': // "{anonymous}::" is dropped
            pos = skipBalanced(text, pos, '{', '}');
            if (text[pos] == ':' && text[pos + 1] == ':') {
                pos += 2;
            }
            break;
        case ' ': // what came before was the return type or a specifier
            name.clear();
            ++pos;
            break;
        case '(':
            if (std::strncmp(text + pos, anonymousNamespace, sizeof(anonymousNamespace) - 1) == 0) {
                pos += sizeof(anonymousNamespace) - 1;
            } else if (!name.empty() && isIdentifierChar(name.back())) {
                if (!passParameters()) {
                    return name;
                }
            } else if (text[pos + 1] == '*' || text[pos + 1] == '&') {
                // Declarator of a returned function pointer: "void (* get(int))(int)".
                name.clear();
                ++pos;
            } else {
                // A parenthesised part of the return type, such as "decltype (x)".
                pos = skipParentheses(text, pos);
                name.clear();
            }
            break;
        case '*':
        case '&':
        case ')':
            ++pos;
            break;
        default:
            name += c;
            ++pos;
            break;
        }
    }
    return name.empty() ? std::string("unknown") : name;
}

} // namespace flog::detail
