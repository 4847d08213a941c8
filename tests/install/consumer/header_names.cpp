// The header names a host can reach with the include path treeout hands
// out: every public header under the treeout/ prefix, and neither the
// repository's bare folder names, which could collide with the host's own,
// nor the library's internal headers.
#if !__has_include(<treeout/tree/split_rule.h>) || \
    !__has_include(<treeout/xml_output_adapter.h>) ||  \
    !__has_include(<treeout/pmml_output_adapter.h>) || \
    !__has_include(<treeout/host/mem_tree.h>) ||       \
    !__has_include(<treeout/loader/model_loader.h>)
#error "a public header is not reachable under treeout/"
#endif
#if __has_include(<tree/split_rule.h>) || __has_include("tree/cost.h") || \
    __has_include(<common/export.h>) || __has_include(<host/mem_tree.h>) || \
    __has_include(<treeout/treeout/xml_output_adapter.h>)
#error "a header is reachable by its bare repository name"
#endif
#if __has_include(<treeout/xml/category_index.h>) || \
    __has_include(<treeout/xmlu/xml_element.h>) ||     \
    __has_include(<xmlu/xml_element.h>) ||             \
    __has_include(<treeout/loader/json_reader.h>) ||   \
    __has_include(<loader/json_reader.h>) ||           \
    __has_include(<treeout/pmml/pmml_output_adapter_imp.h>)
#error "an internal header is reachable"
#endif

int main() { return 0; }
