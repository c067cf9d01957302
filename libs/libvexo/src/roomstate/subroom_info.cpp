/*
 * Prints the id, name and unsigned sort value of a subroom record.
 */
#include "roomstate/subroom_info.h"

#include "core/flog.h"

std::ostream& operator<<(std::ostream& out, const SubroomInfo& info)
{
    return out << "SubroomInfo{id=" << info.id << ",name=" << info.name << ",sort=" << info.sort << "}";
}
