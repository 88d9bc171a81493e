#pragma once

// The viewer's page, compiled into the tool (embed_page.cmake writes the
// table from the files of page/).

#include <cstddef>
#include <vector>

namespace irtemp::view {

struct PageAsset {
  const char* name;         // "index.html", "main.js", ...
  const char* contentType;  // as sent in Content-Type
  const unsigned char* data;
  size_t size;
};

const std::vector<PageAsset>& pageAssets();

}  // namespace irtemp::view
