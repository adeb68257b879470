"""Writes a compiled blob as a C++ source file: the blob lives in its own ELF
section, and the module exports a reference to it under the blob symbol."""

BYTES_PER_LINE = 16


def blob_to_cpp(blob, script_name):
    lines = [
        f"// Resources compiled from {script_name}. Generated file: edit the script instead.",
        "#include <cstdint>",
        "",
        "#include \"win_resource_format.h\"",
        "",
        "namespace {",
        "",
        "__attribute__((section(RESOURCE_BLOB_SECTION), used, aligned(4)))",
        f"const std::uint8_t resource_blob[{len(blob)}] = {{",
    ]
    for start in range(0, len(blob), BYTES_PER_LINE):
        chunk = blob[start:start + BYTES_PER_LINE]
        lines.append("    " + " ".join(f"0x{b:02x}," for b in chunk))
    lines += [
        "};",
        "",
        "}  // namespace",
        "",
        "extern \"C\" __attribute__((visibility(\"default\"))) const winres::ResourceBlobRef WinResourceBlob = {",
        "    resource_blob, sizeof resource_blob};",
        "",
    ]
    return "\n".join(lines)
