// The desktop's queue files and the web's storage key: what a restart (or a kill at any point)
// finds is every row not yet confirmed, perhaps with some that were, never fewer.
#include "platform/upload/FileQueueStore.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/web/StorageQueueStore.h"

namespace {

namespace fs = std::filesystem;
using Rows = std::vector<std::string>;

class FileQueueStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("mb_queue_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    Rows Reload() { return platform::FileQueueStore(dir.string()).Load(); }
    static std::deque<std::string> Rest(const Rows& rows, size_t from) {
        return {rows.begin() + static_cast<long>(from), rows.end()};
    }
    static Rows Tail(const Rows& rows, size_t from) {
        return {rows.begin() + static_cast<long>(from), rows.end()};
    }
    static uint64_t Bytes(const Rows& rows, size_t count) {
        uint64_t n = 0;
        for (size_t i = 0; i < count; ++i) n += rows[i].size() + 1;
        return n;
    }
    void Write(const char* name, const std::string& text) {
        std::ofstream(dir / name, std::ios::binary | std::ios::trunc) << text;
    }
    fs::path dir;
};

TEST_F(FileQueueStoreTest, SentRowsGoAndTheRestComesBack) {
    Rows rows = {"{\"seq\":1}", "{\"seq\":2}", "{\"seq\":3}", "{\"seq\":4}"};
    {
        platform::FileQueueStore store(dir.string());
        EXPECT_TRUE(store.Load().empty());
        for (const auto& r : rows) store.Append(r);
        store.RemoveFront(1, Bytes(rows, 1), Rest(rows, 1));
        store.RemoveFront(2, Bytes(rows, 3) - Bytes(rows, 1), Rest(rows, 3));
    }
    EXPECT_EQ(Reload(), Tail(rows, 3));
    {
        platform::FileQueueStore store(dir.string());
        Rows kept = store.Load();
        store.Append("{\"seq\":5}");
        store.RemoveFront(2, Bytes(rows, 1) + 10, {});
    }
    EXPECT_TRUE(Reload().empty()) << "all sent: nothing comes back";
    EXPECT_EQ(fs::file_size(dir / "upload_queue.jsonl"), 0u) << "and the log was cut back";
}

TEST_F(FileQueueStoreTest, WhatAKillLeavesBehindLosesNoRow) {
    // Each case: the files as a kill at some moment leaves them, and the rows a restart must
    // find (a row sent but not yet marked comes back: the receiver drops the duplicate).
    struct Case {
        const char* what;
        std::string log;
        std::string pos;
        Rows expected;
    };
    std::string a = "{\"seq\":1}\n", b = "{\"seq\":2}\n";
    for (const Case& c : {
             Case{"no position yet", a + b, "", {"{\"seq\":1}", "{\"seq\":2}"}},
             Case{"position after the first row", a + b, std::to_string(a.size()), {"{\"seq\":2}"}},
             Case{"a torn last row", a + "{\"seq\":2", "0", {"{\"seq\":1}"}},
             Case{"cut back before the position followed", "", std::to_string(a.size()), {}},
             Case{"a position inside a row", a + b, "3", {"{\"seq\":1}", "{\"seq\":2}"}},
             Case{"a position past the end", a, "999", {"{\"seq\":1}"}},
             Case{"garbage position", a, "x", {"{\"seq\":1}"}},
             Case{
                 "a line that is not a row", a + "junk\n" + b, "0", {"{\"seq\":1}", "{\"seq\":2}"}},
         }) {
        Write("upload_queue.jsonl", c.log);
        Write("upload_queue.pos", c.pos);
        EXPECT_EQ(Reload(), c.expected) << c.what;
        EXPECT_EQ(Reload(), c.expected) << c.what << ": and again after the clean-up";
    }
}

TEST_F(FileQueueStoreTest, ALongSentPartIsRewrittenAway) {
    platform::FileQueueStore store(dir.string());
    store.Load();
    Rows rows;
    std::string pad(1500, 'p');
    for (int i = 0; i < 1100; ++i)
        rows.push_back("{\"seq\":" + std::to_string(i) + ",\"p\":\"" + pad + "\"}");
    for (const auto& r : rows) store.Append(r);
    for (size_t sent = 100; sent <= 1100 - 50; sent += 100)
        store.RemoveFront(100, Bytes(rows, sent) - Bytes(rows, sent - 100), Rest(rows, sent));
    EXPECT_LT(fs::file_size(dir / "upload_queue.jsonl"), platform::FileQueueStore::kCompactBytes);
    EXPECT_EQ(platform::FileQueueStore(dir.string()).Load(), Tail(rows, 1000));
}

TEST(StorageQueueStore, KeepsTheQueueUnderOneKeyAndSurvivesBadText) {
    platform::MemoryStorage storage;
    {
        platform::StorageQueueStore store(storage, "mergeboard.upload");
        EXPECT_TRUE(store.Load().empty());
        store.Append("{\"seq\":1}");
        store.Append("{\"seq\":2,\"t\":\"\\\"q\\\"\"}");
        store.RemoveFront(1, 0, {"{\"seq\":2,\"t\":\"\\\"q\\\"\"}"});
    }
    platform::StorageQueueStore reloaded(storage, "mergeboard.upload");
    EXPECT_EQ(reloaded.Load(), (Rows{"{\"seq\":2,\"t\":\"\\\"q\\\"\"}"}));
    reloaded.RemoveFront(1, 0, {});
    EXPECT_FALSE(storage.Get("mergeboard.upload")) << "an empty queue takes no storage";

    std::string error;
    storage.Set("mergeboard.upload", "{not a list", error);
    EXPECT_TRUE(platform::StorageQueueStore(storage, "mergeboard.upload").Load().empty());

    platform::MemoryStorage tiny(64);
    platform::StorageQueueStore full(tiny, "mergeboard.upload");
    full.Append(std::string(100, 'x'));  // refused by the quota: logged, no crash
    EXPECT_FALSE(tiny.Get("mergeboard.upload"));
}

}  // namespace
