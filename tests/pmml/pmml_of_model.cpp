// Writes the PMML document of a model file, for the converter tests while
// the treeout command has no --pmml option: pmml_of_model MODEL OUT.
#include <fstream>
#include <iostream>
#include <string>

#include "host/model_loader.h"
#include "treeout/pmml_output_adapter.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: pmml_of_model MODEL OUT\n";
    return 2;
  }
  host::LoadedModel model;
  std::string error;
  if (!host::LoadModelFile(argv[1], &model, &error)) {
    std::cerr << error << "\n";
    return 2;
  }
  std::ofstream out(argv[2], std::ios::binary);
  TreeOut_800::PMMLOutputAdapter adapter;
  adapter.GeneratePMML(out, *model.tree, model.metadata.get(),
                       tree_800::kLearningSample);
  out.close();
  if (!out) {
    std::cerr << "cannot write " << argv[2] << "\n";
    return 1;
  }
  return 0;
}
