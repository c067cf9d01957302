/*
 * Builds, compares and prints the toolbox records. The comparisons decide what travels:
 * updateCache skips a record equal to the cached one, so a field left out of operator== could
 * change without the models being told. The stream operators serve the log lines.
 */
#include "directory/toolbox_records.h"

#include <QMetaEnum>

#include "core/flog.h"

// The parameters share the members' names, so code in the body would see the parameter, and the
// strings among them have been moved from by then.
ToolboxOptionInfo::ToolboxOptionInfo(QString id, QString icon, QString text, QString url,
    ToolboxOptionStyle::Style style, bool enabled, bool external, bool checked, ToolboxOptionType::Type type,
    qint64 sort)
    : id(std::move(id))
    , icon(std::move(icon))
    , text(std::move(text))
    , url(std::move(url))
    , style(style)
    , enabled(enabled)
    , external(external)
    , checked(checked)
    , type(type)
    , sort(sort)
{
}

bool ToolboxOptionInfo::operator==(const ToolboxOptionInfo& o) const
{
    return id == o.id && icon == o.icon && text == o.text && url == o.url && style == o.style
        && enabled == o.enabled && external == o.external && checked == o.checked && type == o.type
        && sort == o.sort;
}

ToolboxCardInfo::ToolboxCardInfo(QString id, QString type, QString icon, QString title, QString description,
    qint64 sort, QMap<QString, ToolboxOptionInfo> options)
    : id(std::move(id))
    , type(std::move(type))
    , icon(std::move(icon))
    , title(std::move(title))
    , description(std::move(description))
    , sort(sort)
    , options(std::move(options))
{
}

// Options count too, compared entry by entry, so a single changed option makes the whole card an
// updated one. ToolboxCard::update then narrows that down again.
bool ToolboxCardInfo::operator==(const ToolboxCardInfo& o) const
{
    return id == o.id && type == o.type && icon == o.icon && title == o.title && description == o.description
        && sort == o.sort && options == o.options;
}

namespace {
template <typename E> const char* keyOf(E value)
{
    // valueToKey returns null for a number the enum does not declare, and a null char pointer must
    // not be streamed. Style 2 prints `Warning`, 7 prints `invalid`.
    const char* key = QMetaEnum::fromType<E>().valueToKey(static_cast<int>(value));
    return key ? key : "invalid";
}
} // namespace

std::ostream& operator<<(std::ostream& out, const ToolboxOptionInfo& info)
{
    return out << "ToolboxOptionInfo{id=" << info.id << ",icon=" << info.icon << ",text=" << info.text
               << ",style=" << keyOf(info.style) << ",enabled=" << (info.enabled ? "true" : "false")
               << ",external=" << (info.external ? "true" : "false")
               << ",checked=" << (info.checked ? "true" : "false") << ",type=" << keyOf(info.type)
               << ",sort=" << info.sort << "}";
}

std::ostream& operator<<(std::ostream& out, const ToolboxCardInfo& info)
{
    out << "ToolboxCardInfo{id=" << info.id << ",type=" << info.type << ",icon=" << info.icon
        << ",title=" << info.title << ",description=" << info.description << ",sort=" << info.sort
        << ",options={";
    // Goes through the option operator, so the url stays out of card output as well.
    for (const ToolboxOptionInfo& option : info.options) {
        out << option;
    }
    return out << "}}";
}
