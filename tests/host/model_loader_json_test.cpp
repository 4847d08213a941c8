// The loader's object lookups: the same answers for a small object, looked
// up in the list its constructor makes, and a large one, looked up in the
// map, and the same fault for a key it may not hold.
#include "host/model_loader_json.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace host::loader {
namespace {

// The keys "k0" .. "k<count-1>", kept alive for the const char* lists.
std::vector<std::string> Keys(int count) {
  std::vector<std::string> keys;
  for (int i = 0; i < count; ++i) {
    std::string key = "k";
    key += std::to_string(i);
    keys.push_back(std::move(key));
  }
  return keys;
}

TEST(ObjectLookupTest, SmallAndLargeObjectsAnswerAlike) {
  // 12 members fit the list; 13 and more are looked up in the map.
  for (const int count : {1, 2, 12, 13, 20}) {
    SCOPED_TRACE(count);
    const std::vector<std::string> names = Keys(count);
    Json value = Json::object();
    for (int i = 0; i < count; ++i) {
      // Every third member is null: present, but read as absent.
      value[names[i]] = i % 3 == 2 ? Json(nullptr) : Json(i);
    }
    const Place top;
    const Object object(
        value, top, {"k0",  "k1",  "k2",  "k3",  "k4",     "k5",  "k6",  "k7",
                     "k8",  "k9",  "k10", "k11", "k12",    "k13", "k14", "k15",
                     "k16", "k17", "k18", "k19", "absent", "k"});
    for (int i = 0; i < count; ++i) {
      const char* key = names[i].c_str();
      EXPECT_TRUE(object.Has(key)) << key;
      if (i % 3 == 2) {
        EXPECT_EQ(object.Find(key), nullptr) << key;
        EXPECT_THROW(object.Require(key), LoadError) << key;
      } else {
        ASSERT_NE(object.Find(key), nullptr) << key;
        EXPECT_EQ(object.Find(key)->get<int>(), i);
        EXPECT_EQ(&object.Require(key), object.Find(key));
      }
    }
    // A prefix of a name, and a name it may hold but does not.
    for (const char* key : {"k", "absent"}) {
      EXPECT_FALSE(object.Has(key)) << key;
      EXPECT_EQ(object.Find(key), nullptr) << key;
    }
  }
}

TEST(ObjectLookupTest, KeyItMayNotHoldFailsAtThatKey) {
  for (const int count : {3, 13}) {
    SCOPED_TRACE(count);
    const std::vector<std::string> names = Keys(count);
    Json value = Json::object();
    for (const std::string& name : names) value[name] = 1;
    // A name with a NUL byte is not the key it begins with.
    value[std::string("k0\0x", 4)] = 1;
    const Place top;
    try {
      const Object object(value, top,
                          {"k0", "k1", "k2", "k3", "k4", "k5", "k6", "k7", "k8",
                           "k9", "k10", "k11", "k12"});
      FAIL() << "an unknown key was taken";
    } catch (const LoadError& error) {
      EXPECT_NE(std::string(error.what()).find("unknown key"),
                std::string::npos)
          << error.what();
    }
  }
}

}  // namespace
}  // namespace host::loader
