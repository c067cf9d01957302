/*
 * Wraps integers in QVariants for Qt interfaces; an empty list stays empty.
 */
#include "core/utils.h"

namespace utils {

QVariantList toVariantList(const QList<int>& values)
{
    QVariantList out;
    out.reserve(values.size());
    for (int v : values) {
        out.append(QVariant(v));
    }
    return out;
}

} // namespace utils
