// Throughput of the XML writer on documents shaped like the tree documents:
// nested nodes, each with a predicate, score distributions and a text label,
// two or three attributes per element, numbers through the double
// AddAttribute. Reports elements and megabytes per second; the time per
// element should not grow with the document.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "bench/support/measure.h"
#include "xmlu/xml_element.h"
#include "xmlu/xml_format.h"
#include "xmlu/xml_output.h"
#include "xmlu/xml_string.h"

namespace {

using treeout_bench::CountingBuffer;
using xmlu_800::XMLElement;
using xmlu_800::XMLFormat;
using xmlu_800::XMLString;

// Elements per node: the node, its predicate, two score distributions and a
// label holding text.
constexpr int kElementsPerNode = 5;

XMLElement* MakeNode(int id) {
  XMLElement* node = new XMLElement("Node");
  node->AddAttribute("id", static_cast<double>(id));
  node->AddAttribute("score", id % 2 == 0 ? "yes" : "no");
  node->AddAttribute("recordCount", 1000.0 / (id + 1));

  XMLElement* predicate = new XMLElement("SimplePredicate");
  predicate->AddAttribute("field", "age & income");
  predicate->AddAttribute("operator", "lessOrEqual");
  predicate->AddAttribute("value", 17.5 + id * 0.25);
  node->AddChild(predicate);

  for (int category = 0; category < 2; ++category) {
    XMLElement* distribution = new XMLElement("ScoreDistribution");
    distribution->AddAttribute("value", category == 0 ? "yes" : "no");
    distribution->AddAttribute("recordCount", id * 3.0 + category);
    distribution->AddAttribute("confidence", 1.0 / (id + 2 + category));
    node->AddChild(distribution);
  }

  XMLElement* label = new XMLElement("Label");
  label->AddChild(new XMLString("node <" + std::to_string(id) + ">"));
  node->AddChild(label);
  return node;
}

// A complete binary tree of nodes, about `elements` elements in all. The
// caller deletes the result.
XMLElement* BuildDocument(int elements) {
  const int nodeCount = elements / kElementsPerNode;
  XMLElement* root = new XMLElement("TreeModel");
  root->AddAttribute("modelName", "benchmark");
  root->AddAttribute("functionName", "classification");
  std::vector<XMLElement*> nodes;
  nodes.reserve(static_cast<std::size_t>(nodeCount));
  for (int i = 0; i < nodeCount; ++i) {
    XMLElement* node = MakeNode(i);
    XMLElement* parent = i == 0 ? root : nodes[(i - 1) / 2];
    parent->AddChild(node);
    nodes.push_back(node);
  }
  return root;
}

std::string Serialize(XMLElement& root) {
  std::string out;
  XMLFormat format;
  root.Serialize(out, format);
  return out;
}

void SetCounters(benchmark::State& state, double elements, double bytes) {
  const double iterations = static_cast<double>(state.iterations());
  state.counters["elements/s"] =
      benchmark::Counter(elements * iterations, benchmark::Counter::kIsRate);
  state.counters["MB/s"] =
      benchmark::Counter(bytes * iterations / 1e6, benchmark::Counter::kIsRate);
  state.counters["bytes"] = bytes;
}

// Serialisation alone, of a tree built beforehand.
void BM_Serialize(benchmark::State& state) {
  const int elements = static_cast<int>(state.range(0));
  XMLElement* root = BuildDocument(elements);
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string out = Serialize(*root);
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  SetCounters(state, elements, static_cast<double>(bytes));
  delete root;
}

// Serialisation into a string whose memory is kept from the last round:
// the cost of the walk and the escaping without fresh pages.
void BM_SerializeReused(benchmark::State& state) {
  const int elements = static_cast<int>(state.range(0));
  XMLElement* root = BuildDocument(elements);
  std::string out;
  for (auto _ : state) {
    out.clear();
    XMLFormat format;
    root->Serialize(out, format);
    benchmark::DoNotOptimize(out.data());
  }
  SetCounters(state, elements, static_cast<double>(out.size()));
  delete root;
}

// Building and deleting the tree.
void BM_BuildAndDelete(benchmark::State& state) {
  const int elements = static_cast<int>(state.range(0));
  for (auto _ : state) {
    XMLElement* root = BuildDocument(elements);
    benchmark::DoNotOptimize(root);
    delete root;
  }
  SetCounters(state, elements, 0.0);
}

// What a generate call does: build, serialise, convert and write, delete.
void BM_WholeDocument(benchmark::State& state) {
  const int elements = static_cast<int>(state.range(0));
  std::size_t bytes = 0;
  for (auto _ : state) {
    CountingBuffer buffer;
    std::ostream stream(&buffer);
    XMLElement* root = BuildDocument(elements);
    const std::string text = Serialize(*root);
    xmlu_800::XMLOutput(&stream).WriteConverted(text);
    delete root;
    bytes = buffer.count();
  }
  SetCounters(state, elements, static_cast<double>(bytes));
}

// Conversion and writing alone, of a serialised document.
void BM_WriteConverted(benchmark::State& state) {
  const int elements = static_cast<int>(state.range(0));
  XMLElement* root = BuildDocument(elements);
  const std::string text = Serialize(*root);
  delete root;
  for (auto _ : state) {
    CountingBuffer buffer;
    std::ostream stream(&buffer);
    xmlu_800::XMLOutput(&stream).WriteConverted(text);
    benchmark::DoNotOptimize(buffer.count());
  }
  SetCounters(state, elements, static_cast<double>(text.size()));
}

void Sizes(benchmark::internal::Benchmark* benchmark) {
  benchmark->Arg(10000)->Arg(100000)->Arg(1000000);
  benchmark->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_Serialize)->Apply(Sizes);
BENCHMARK(BM_SerializeReused)->Apply(Sizes);
BENCHMARK(BM_BuildAndDelete)->Apply(Sizes);
BENCHMARK(BM_WholeDocument)->Apply(Sizes);
BENCHMARK(BM_WriteConverted)->Apply(Sizes);

}  // namespace
