// Reads the installer, the program file and an installation back through
// Windows' own interfaces (msi.dll, version.dll, the registry), under Wine,
// and compares their Cyrillic with the design table's texts. msi.sh runs
// it between installs with:
//   DOZATOR_MSI        the package (a Windows path)
//   DOZATOR_EXE        a program file whose version resource is read
//   DOZATOR_VERSION    the project's version, DOZATOR_PUBLISHER its name
// Suites: Package (the tables), VersionResource, Installed (the package is
// the one installed product of its upgrade code and the one entry of the
// product's name in the installed-apps list, with its version, publisher
// and icon), Removed (neither product nor entry is left).
#include <gtest/gtest.h>
#include <windows.h>
// clang-format off: msi.h needs windows.h first.
#include <msi.h>
#include <msidefs.h>
#include <msiquery.h>
// clang-format on

#include <cwchar>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "design/console.h"

namespace {

std::wstring Wide(std::string_view utf8) {
    const int size = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(),
                                         static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()),
                        wide.data(), size);
    return wide;
}

std::wstring Env(const wchar_t* name) {
    wchar_t value[1024];
    const DWORD size = GetEnvironmentVariableW(name, value, 1024);
    if (size == 0 || size >= 1024) throw std::runtime_error("environment variable not set");
    return value;
}

using Rows = std::vector<std::vector<std::wstring>>;

// A package opened read-only; Rows() answers a query with every row's
// fields as text.
class Package {
public:
    explicit Package(const std::wstring& path) {
        if (MsiOpenDatabaseW(path.c_str(), MSIDBOPEN_READONLY, &database_) != ERROR_SUCCESS)
            throw std::runtime_error("the package cannot be opened");
    }
    ~Package() { MsiCloseHandle(database_); }
    Package(const Package&) = delete;
    Package& operator=(const Package&) = delete;

    Rows Select(const std::wstring& query) const {
        MSIHANDLE view = 0;
        Rows rows;
        if (MsiDatabaseOpenViewW(database_, query.c_str(), &view) != ERROR_SUCCESS ||
            MsiViewExecute(view, 0) != ERROR_SUCCESS) {
            MsiCloseHandle(view);
            throw std::runtime_error("query failed");
        }
        MSIHANDLE record = 0;
        while (MsiViewFetch(view, &record) == ERROR_SUCCESS) {
            std::vector<std::wstring> fields;
            for (UINT field = 1; field <= MsiRecordGetFieldCount(record); ++field)
                fields.push_back(Field(record, field));
            rows.push_back(fields);
            MsiCloseHandle(record);
        }
        MsiCloseHandle(view);
        return rows;
    }

    std::wstring Property(const std::wstring& name) const {
        const Rows rows =
            Select(L"SELECT `Value` FROM `Property` WHERE `Property` = '" + name + L"'");
        return rows.size() == 1 ? rows[0][0] : L"(" + std::to_wstring(rows.size()) + L" rows)";
    }

    // The summary's platform and languages, as "x64;1033".
    std::wstring Template() const {
        MSIHANDLE summary = 0;
        wchar_t text[64] = {};
        DWORD length = 64;
        UINT type = 0;
        if (MsiGetSummaryInformationW(database_, nullptr, 0, &summary) == ERROR_SUCCESS)
            MsiSummaryInfoGetPropertyW(summary, PID_TEMPLATE, &type, nullptr, nullptr, text,
                                       &length);
        MsiCloseHandle(summary);
        return text;
    }

private:
    static std::wstring Field(MSIHANDLE record, UINT field) {
        DWORD length = 0;
        wchar_t empty[1] = {};
        MsiRecordGetStringW(record, field, empty, &length);
        std::wstring text(length + 1, L'\0');
        ++length;
        MsiRecordGetStringW(record, field, text.data(), &length);
        text.resize(length);
        return text;
    }

    MSIHANDLE database_ = 0;
};

// GoogleTest prints wide strings as UTF-8, so a garbled text shows as such.
TEST(Package, PropertiesCarryTheDesignsNameAndTheProjectsVersionAndName) {
    const Package package(Env(L"DOZATOR_MSI"));
    const struct {
        const wchar_t* property;
        std::wstring expected;
    } cases[] = {
        {L"ProductName", Wide(design::kPage.shortName)},
        {L"ARPCOMMENTS", Wide(design::kPage.description)},
        {L"Manufacturer", Env(L"DOZATOR_PUBLISHER")},
        {L"ProductVersion", Env(L"DOZATOR_VERSION")},
        {L"ALLUSERS", L"1"},
    };
    for (const auto& c : cases) EXPECT_EQ(package.Property(c.property), c.expected) << c.property;
    const std::wstring icon = package.Property(L"ARPPRODUCTICON");
    EXPECT_EQ(package.Select(L"SELECT `Name` FROM `Icon` WHERE `Name` = '" + icon + L"'").size(),
              1u)
        << "the installed-apps icon " << icon << " is not in the package";
}

// A file or shortcut name as the package keeps it: "SHORT~1|long name" where
// the long one is no 8.3 name, else the name alone.
std::wstring LongName(const std::wstring& kept) {
    const std::size_t bar = kept.find(L'|');
    return bar == std::wstring::npos ? kept : kept.substr(bar + 1);
}

// The console's shortcut and the trainer's, each removed and repaired with
// its own program.
TEST(Package, TwoStartMenuShortcutsToTheConsoleAndTheTrainerNamedAndIconed) {
    const Package package(Env(L"DOZATOR_MSI"));
    const std::wstring name = Wide(design::kPage.shortName);
    const struct {
        std::wstring name;
        std::wstring file;
        std::wstring description;
    } cases[] = {
        {name, L"dozator.exe", Wide(design::kPage.description)},
        {name + L" — тренажёр", L"dozator-trainer.exe",
         L"Тренажёр оператора: упражнения с неисправностями, журнал действий и разбор"},
    };
    EXPECT_EQ(package.Select(L"SELECT `Name` FROM `Shortcut`").size(), std::size(cases));
    for (const auto& c : cases) {
        Rows shortcuts = package.Select(
            L"SELECT `Name`, `Directory_`, `Target`, `Description`, `Icon_`, `Component_` "
            L"FROM `Shortcut` WHERE `Target` = '[INSTALLDIR]" +
            c.file + L"'");
        ASSERT_EQ(shortcuts.size(), 1u) << c.file;
        shortcuts[0][0] = LongName(shortcuts[0][0]);
        const std::vector<std::wstring> expected = {c.name, L"ProgramMenuFolder",
                                                    L"[INSTALLDIR]" + c.file, c.description,
                                                    package.Property(L"ARPPRODUCTICON")};
        for (std::size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ(shortcuts[0][i], expected[i]) << c.file << " " << i;
        const Rows files = package.Select(L"SELECT `FileName` FROM `File` WHERE `Component_` = '" +
                                          shortcuts[0][5] + L"'");
        ASSERT_EQ(files.size(), 1u) << c.file;
        EXPECT_EQ(LongName(files[0][0]), c.file) << c.file;
    }
}

TEST(Package, SixtyFourBitIntoProgramFiles) {
    const Package package(Env(L"DOZATOR_MSI"));
    EXPECT_EQ(package.Template().substr(0, 4), L"x64;") << package.Template();
    const Rows components = package.Select(L"SELECT `Component`, `Attributes` FROM `Component`");
    ASSERT_FALSE(components.empty());
    for (const auto& component : components)
        EXPECT_TRUE(std::stoi(component[1]) & msidbComponentAttributes64bit) << component[0];
    EXPECT_EQ(package.Select(
                  L"SELECT `Directory_Parent` FROM `Directory` WHERE `Directory` = 'INSTALLDIR'"),
              Rows{{L"ProgramFiles64Folder"}});
}

TEST(Package, ReplacesOlderAndSameVersionsRefusesToReplaceANewerOne) {
    const Package package(Env(L"DOZATOR_MSI"));
    const std::wstring version = Env(L"DOZATOR_VERSION");
    // 513: migrate features, maximum version included.
    EXPECT_EQ(package.Select(L"SELECT `VersionMin`, `VersionMax`, `Attributes` FROM `Upgrade` "
                             L"WHERE `ActionProperty` = 'WIX_UPGRADE_DETECTED'"),
              (Rows{{L"", version, L"513"}}));
    EXPECT_EQ(package.Select(L"SELECT `VersionMin`, `VersionMax`, `Attributes` FROM `Upgrade` "
                             L"WHERE `ActionProperty` = 'WIX_DOWNGRADE_DETECTED'"),
              (Rows{{version, L"", L"2"}}));
    EXPECT_EQ(package.Select(L"SELECT `Condition` FROM `LaunchCondition`"),
              Rows{{L"NOT WIX_DOWNGRADE_DETECTED"}});
}

TEST(VersionResource, NamesTheDesignsProductAndTheProjectsVersion) {
    const std::wstring file = Env(L"DOZATOR_EXE");
    DWORD ignored = 0;
    std::vector<unsigned char> data(GetFileVersionInfoSizeW(file.c_str(), &ignored));
    ASSERT_FALSE(data.empty()) << "no version resource";
    ASSERT_TRUE(GetFileVersionInfoW(file.c_str(), 0, static_cast<DWORD>(data.size()), data.data()));

    struct Translation {
        WORD language, codePage;
    }* translation = nullptr;
    UINT size = 0;
    ASSERT_TRUE(VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation",
                               reinterpret_cast<void**>(&translation), &size));
    ASSERT_GE(size, sizeof(Translation));
    EXPECT_EQ(translation->language, 0x0419);  // Russian
    EXPECT_EQ(translation->codePage, 1200);    // Unicode

    const std::wstring version = Env(L"DOZATOR_VERSION");
    const struct {
        const wchar_t* name;
        std::wstring expected;
    } cases[] = {
        {L"ProductName", Wide(design::kPage.shortName)},
        {L"FileDescription", Wide(design::kPage.shortName)},
        {L"Comments", Wide(design::kPage.description)},
        {L"ProductVersion", version},
        {L"FileVersion", version},
        {L"OriginalFilename", L"dozator.exe"},
    };
    wchar_t block[64];
    swprintf(block, 64, L"\\StringFileInfo\\%04x%04x\\", translation->language,
             translation->codePage);
    for (const auto& c : cases) {
        wchar_t* value = nullptr;
        EXPECT_TRUE(VerQueryValueW(data.data(), (block + std::wstring(c.name)).c_str(),
                                   reinterpret_cast<void**>(&value), &size) &&
                    value && std::wstring(value) == c.expected)
            << c.name << ": " << (value ? value : L"(none)");
    }

    VS_FIXEDFILEINFO* fixed = nullptr;
    ASSERT_TRUE(VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &size));
    wchar_t fixedVersion[32];
    swprintf(fixedVersion, 32, L"%u.%u.%u", HIWORD(fixed->dwProductVersionMS),
             LOWORD(fixed->dwProductVersionMS), HIWORD(fixed->dwProductVersionLS));
    EXPECT_EQ(fixedVersion, version);
    EXPECT_EQ(fixed->dwFileVersionMS, fixed->dwProductVersionMS);
    EXPECT_EQ(fixed->dwFileVersionLS, fixed->dwProductVersionLS);
}

// The products installed with the package's upgrade code.
std::vector<std::wstring> RelatedProducts(const Package& package) {
    const std::wstring upgradeCode = package.Property(L"UpgradeCode");
    std::vector<std::wstring> products;
    wchar_t product[39];
    for (DWORD i = 0; MsiEnumRelatedProductsW(upgradeCode.c_str(), 0, i, product) == ERROR_SUCCESS;
         ++i)
        products.push_back(product);
    return products;
}

constexpr const wchar_t* kUninstall = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

std::wstring UninstallValue(const std::wstring& entry, const wchar_t* name) {
    const std::wstring key = std::wstring(kUninstall) + L"\\" + entry;
    wchar_t value[1024];
    DWORD size = sizeof value;
    if (RegGetValueW(HKEY_LOCAL_MACHINE, key.c_str(), name, RRF_RT_REG_SZ, nullptr, value, &size) !=
        ERROR_SUCCESS)
        return L"(none)";
    return value;
}

// The installed-apps list's entries that bear the design's product name.
std::vector<std::wstring> EntriesNamedAsTheProduct() {
    std::vector<std::wstring> entries;
    HKEY list = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kUninstall, 0, KEY_READ, &list) != ERROR_SUCCESS)
        return entries;
    wchar_t entry[256];
    for (DWORD i = 0, length = 256; RegEnumKeyExW(list, i, entry, &length, nullptr, nullptr,
                                                  nullptr, nullptr) == ERROR_SUCCESS;
         ++i, length = 256)
        if (UninstallValue(entry, L"DisplayName") == Wide(design::kPage.shortName))
            entries.push_back(entry);
    RegCloseKey(list);
    return entries;
}

TEST(Installed, ThePackageIsTheOneProductOfItsUpgradeCodeAndTheOneEntryInTheList) {
    const Package package(Env(L"DOZATOR_MSI"));
    const std::vector<std::wstring> product = {package.Property(L"ProductCode")};
    EXPECT_EQ(RelatedProducts(package), product);
    EXPECT_EQ(EntriesNamedAsTheProduct(), product);
}

TEST(Installed, ItsEntryInTheInstalledAppsListHasTheNameVersionPublisherAndIcon) {
    const Package package(Env(L"DOZATOR_MSI"));
    const std::wstring product = package.Property(L"ProductCode");
    const struct {
        const wchar_t* name;
        std::wstring expected;
    } cases[] = {
        {L"DisplayName", Wide(design::kPage.shortName)},
        {L"DisplayVersion", package.Property(L"ProductVersion")},
        {L"Publisher", Env(L"DOZATOR_PUBLISHER")},
        {L"Comments", Wide(design::kPage.description)},
    };
    for (const auto& c : cases) EXPECT_EQ(UninstallValue(product, c.name), c.expected) << c.name;

    // The list shows the icon the installer keeps for the product.
    wchar_t icon[MAX_PATH];
    DWORD length = MAX_PATH;
    ASSERT_EQ(MsiGetProductInfoW(product.c_str(), INSTALLPROPERTY_PRODUCTICON, icon, &length),
              static_cast<UINT>(ERROR_SUCCESS));
    EXPECT_NE(GetFileAttributesW(icon), INVALID_FILE_ATTRIBUTES) << icon;
}

TEST(Removed, NoProductOfTheUpgradeCodeAndNoEntryAreLeft) {
    const Package package(Env(L"DOZATOR_MSI"));
    EXPECT_EQ(RelatedProducts(package), std::vector<std::wstring>{});
    EXPECT_EQ(EntriesNamedAsTheProduct(), std::vector<std::wstring>{});
}

}  // namespace
