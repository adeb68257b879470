// Writes the source file of the test resource module: write_module_resources <output.cpp>
#include <fstream>
#include <iostream>

#include "module_resources_content.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: write_module_resources <output.cpp>\n";
        return 2;
    }
    std::ofstream out(argv[1], std::ios::binary);
    out << wintest::blob_as_module_source(wintest::module_resources_blob());
    return out ? 0 : 1;
}
