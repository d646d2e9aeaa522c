// Fuzz harness for the ".x" mesh reader: any input gives a mesh whose
// indices and attributes stay within its tables, or a refusal.

#include "platform/XFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    platform::XMeshData mesh;
    std::string error;
    std::string_view text(reinterpret_cast<const char *>(data), size);
    if (!platform::ParseXFile(text, &mesh, &error))
        return 0;
    if (mesh.indices.size() % 3 != 0 || mesh.attributes.size() != mesh.indices.size() / 3)
        std::abort();
    for (uint32_t i : mesh.indices)
        if (i >= mesh.positions.size())
            std::abort();
    for (uint32_t a : mesh.attributes)
        if (a >= mesh.materials.size())
            std::abort();
    if (!mesh.normals.empty() && mesh.normals.size() != mesh.positions.size())
        std::abort();
    return 0;
}
