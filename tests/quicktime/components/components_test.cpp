// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/components/components.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks how components are registered, searched, opened, queried and closed. The fixture
// registers three exporters before a test and unregisters them after it, and searches go through a
// loop that feeds one result into the next lookup. A shared counter goes up and down with the
// lifetime of the implementation objects, so a test can tell when the factory ran and whether
// closing destroyed its product. Instances must be closed before the fixture is torn down, because
// a component with an open instance refuses to be unregistered.
class Exporter : public ComponentImplementation {
  public:
    explicit Exporter(int* alive) : alive_(alive) { ++*alive_; }
    ~Exporter() override { --*alive_; }

  private:
    int* alive_;
};

// A second implementation type that no factory here makes, so asking an exporter instance for it
// has to give null.
class Other : public ComponentImplementation {};

// A code from four characters; "" gives 0, which matches anything.
OSType Code(const char* text) {
    // The text must be empty or hold four characters, because only text[0] is tested for the end;
    // this is why "VfW " keeps its trailing space. The first character lands in the highest byte,
    // so "spit" becomes 0x73706974. The cast to unsigned char keeps a byte above 127 from
    // spreading its sign over the bytes already shifted in.
    OSType code = 0;
    for (int i = 0; i < 4 && text[0] != 0; ++i)
        code = (code << 8) | static_cast<unsigned char>(text[i]);
    return code;
}

ComponentDescription Describe(const char* type, const char* subType, const char* maker,
                              std::uint32_t flags) {
    // The flags mask keeps its default here; a search that should compare flags goes through
    // Masked.
    ComponentDescription d;
    d.componentType = Code(type);
    d.componentSubType = Code(subType);
    d.componentManufacturer = Code(maker);
    d.componentFlags = flags;
    return d;
}

// Exporters as the hinting and export commands look for them.
class Registry : public ::testing::Test {
  protected:
    // The order of registration is part of what is tested, since searches are expected to return
    // matches in this order. The first two differ in maker and in the settings-dialog flag, the
    // third in its subtype.
    void SetUp() override {
        movie_ = Register(Describe("spit", "MooV", "test", canMovieExportFiles), "Movie");
        hint_ = Register(
            Describe("spit", "MooV", "hint", canMovieExportFiles | hasMovieExportUserInterface),
            "Hinted movie");
        avi_ = Register(Describe("spit", "VfW ", "test", canMovieExportFiles), "AVI");
    }
    void TearDown() override {
        // Unregistering succeeds only when no instance is left open, so a test that forgets
        // CloseComponent fails here as well as at the counter.
        for (Component c : {movie_, hint_, avi_}) EXPECT_EQ(UnregisterComponent(c), noErr);
        EXPECT_EQ(alive_, 0);
    }
    // The factory runs when an instance is opened, not at registration. It captures the fixture,
    // which stays valid because TearDown unregisters the component before the fixture goes away.
    Component Register(const ComponentDescription& d, const char* name) {
        return RegisterComponent(d, name, std::string(name) + " export",
                                 [this] { return std::make_unique<Exporter>(&alive_); });
    }
    std::vector<Component> FindAll(const ComponentDescription& looking) {
        std::vector<Component> found;
        // Null starts the search and the previous match continues it, so the same description must
        // be passed on each round.
        for (Component c = FindNextComponent(nullptr, &looking); c != nullptr;
             c = FindNextComponent(c, &looking))
            found.push_back(c);
        return found;
    }

    int alive_ = 0;
    Component movie_ = nullptr, hint_ = nullptr, avi_ = nullptr;
};

struct FindCase {
    const char* name;
    ComponentDescription looking;
    // Positions are used because the parameters are built before SetUp has produced the component
    // values.
    std::vector<int> expected;  // 0 movie, 1 hint, 2 avi
};

class Finding : public Registry, public ::testing::WithParamInterface<FindCase> {};

TEST_P(Finding, MatchesDescriptionsUnderTheMask) {
    std::vector<Component> expected;
    const Component all[] = {movie_, hint_, avi_};
    for (int i : GetParam().expected) expected.push_back(all[i]);
    std::vector<Component> found;
    // Components registered outside the fixture may match too, so they are dropped before
    // comparing; the order of the remaining ones still counts.
    for (Component c : FindAll(GetParam().looking))
        if (c == movie_ || c == hint_ || c == avi_) found.push_back(c);
    EXPECT_EQ(found, expected);
}

ComponentDescription Masked(ComponentDescription d, std::uint32_t mask) {
    d.componentFlagsMask = mask;
    return d;
}

// With a mask, the masked bits must be equal, so flags of 0 under the dialog bit select components
// without a dialog: positions 0 and 2. The name of each case becomes part of the test name and
// must therefore be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Descriptions, Finding,
    ::testing::Values(FindCase{"TheHintExporter", Describe("spit", "MooV", "hint", 0), {1}},
                      FindCase{
                          "EveryMovieExporterInOrder", Describe("spit", "MooV", "", 0), {0, 1}},
                      FindCase{"EveryExporter", Describe("spit", "", "", 0), {0, 1, 2}},
                      FindCase{"WithASettingsDialog",
                               Masked(Describe("spit", "", "", hasMovieExportUserInterface),
                                      hasMovieExportUserInterface),
                               {1}},
                      FindCase{"WithoutASettingsDialog",
                               Masked(Describe("spit", "", "", 0), hasMovieExportUserInterface),
                               {0, 2}},
                      FindCase{"FlagsIgnoredWithoutAMask",
                               Describe("spit", "VfW ", "", hasMovieExportUserInterface),
                               {2}},
                      FindCase{"NoSuchSubtype", Describe("spit", "mpg4", "", 0), {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Registry, InstancesOpenAndCloseOnce) {
    ComponentInstance instance = OpenComponent(hint_);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(alive_, 1);
    EXPECT_NE(ComponentImplementationOf<Exporter>(instance), nullptr);
    EXPECT_EQ(ComponentImplementationOf<Other>(instance), nullptr) << "another kind";
    EXPECT_EQ(GetComponentOfInstance(instance), hint_);
    // The refusal must leave the component registered, or the unregistering in TearDown would
    // fail.
    EXPECT_EQ(UnregisterComponent(hint_), validInstancesExist);
    EXPECT_EQ(CloseComponent(instance), noErr);
    EXPECT_EQ(alive_, 0);
    // The stale value has to be recognized as closed rather than followed, as the object behind it
    // was destroyed by the first close.
    EXPECT_EQ(CloseComponent(instance), invalidComponentID) << "closed twice";
    EXPECT_EQ(ComponentImplementationOf<Exporter>(instance), nullptr);
    EXPECT_EQ(CloseComponent(nullptr), invalidComponentID);
}

TEST_F(Registry, TheDefaultComponentIsTheFirstOfItsTypeAndSubtype) {
    ComponentInstance instance = OpenDefaultComponent(MovieExportType, FOUR_CC("MooV"));
    ASSERT_NE(instance, nullptr);
    // The engine's own exporters may come first; it is the first match.
    EXPECT_EQ(GetComponentOfInstance(instance), FindAll(Describe("spit", "MooV", "", 0)).front());
    EXPECT_EQ(CloseComponent(instance), noErr);
    // Starting from a value other than null shows that a failed open clears the caller's variable.
    ComponentInstance none = reinterpret_cast<ComponentInstance>(1);
    EXPECT_EQ(OpenADefaultComponent(MovieExportType, FOUR_CC("none"), &none), invalidComponentID);
    EXPECT_EQ(none, nullptr);
}

TEST_F(Registry, InfoGivesTheDescriptionAndNames) {
    ComponentInstance instance = OpenComponent(hint_);
    // The caller owns both handles. They start empty, and the call grows them to fit the text.
    Handle name = NewHandle(0);
    Handle info = NewHandle(0);
    ComponentDescription d;
    ASSERT_EQ(GetComponentInfo(instance, &d, name, info, nullptr), noErr);
    EXPECT_EQ(d.componentManufacturer, FOUR_CC("hint"));
    EXPECT_TRUE(d.componentFlags & hasMovieExportUserInterface);
    EXPECT_EQ(d.componentFlagsMask, 0u);
    // The name is stored with a leading length byte: 1 + 12 characters of "Hinted movie" make 13,
    // and the text starts at offset 1.
    ASSERT_EQ(GetHandleSize(name), 13);
    EXPECT_EQ(std::string(*name + 1, 12), "Hinted movie");
    EXPECT_EQ(std::string(*info + 1, static_cast<std::size_t>((*info)[0])), "Hinted movie export");
    // A component is accepted as well as an instance, and each output may be null when it is not
    // wanted.
    EXPECT_EQ(GetComponentInfo(hint_, nullptr, nullptr, nullptr, nullptr), noErr);
    EXPECT_EQ(CloseComponent(instance), noErr);
    EXPECT_EQ(GetComponentInfo(instance, &d, nullptr, nullptr, nullptr), invalidComponentID);
    DisposeHandle(name);
    DisposeHandle(info);
}

TEST(Components, MadeUpValuesAreRefused) {
    ComponentDescription any;
    // The address is real memory but was not handed out by registration, so the calls have to look
    // the value up instead of reading through it.
    EXPECT_EQ(FindNextComponent(reinterpret_cast<Component>(&any), &any), nullptr);
    EXPECT_EQ(FindNextComponent(nullptr, nullptr), nullptr);
    EXPECT_EQ(OpenComponent(reinterpret_cast<Component>(&any)), nullptr);
    EXPECT_EQ(UnregisterComponent(reinterpret_cast<Component>(&any)), invalidComponentID);
    EXPECT_EQ(RegisterComponent(any, "x", "x", nullptr), nullptr);
}

TEST(Components, AFactoryThatRefusesOpensNothing) {
    Component c = RegisterComponent(Describe("test", "nope", "test", 0), "Refuses", "",
                                    [] { return std::unique_ptr<ComponentImplementation>(); });
    ComponentInstance instance = nullptr;
    // The factory returns an empty pointer, so the open must report an error. That unregistering
    // then succeeds shows the failed open left no instance counted.
    EXPECT_NE(OpenAComponent(c, &instance), noErr);
    EXPECT_EQ(instance, nullptr);
    EXPECT_EQ(UnregisterComponent(c), noErr);
}

}  // namespace
