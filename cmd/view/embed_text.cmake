# Writes OUT, a C++ source that defines `const std::string_view NAME` in
# namespace cmd with the text of IN, so that the command carries the file
# and needs nothing beside it at run time.
#   cmake -DIN=page.html -DOUT=page.cpp -DNAME=kTreePageTemplate -P embed_text.cmake
file(READ "${IN}" text)
set(delimiter "treeout_embedded")
string(FIND "${text}" ")${delimiter}\"" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "${IN} holds the raw string's delimiter")
endif()
file(WRITE "${OUT}.tmp"
  "// Generated from ${IN} by cmd/view/embed_text.cmake; do not edit.\n"
  "#include <string_view>\n\n"
  "namespace cmd {\n"
  "extern const std::string_view ${NAME};\n"
  "const std::string_view ${NAME} = R\"${delimiter}(${text})${delimiter}\";\n"
  "}  // namespace cmd\n")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
