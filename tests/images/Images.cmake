# SPDX-License-Identifier: MIT
# Wallpaper, blur, hash and colours, with pictures made by the tests, a stand-in gnome-shell process and a fake
# gsettings on PATH.
chimora_test(images_tests
    images/BlurTest.cpp
    images/ColorTest.cpp
    images/DesktopTest.cpp
    images/EncodeJxl.cpp
    images/HashTest.cpp
    images/PictureMutationTest.cpp
    images/PngEncoderTest.cpp
    images/ImagesTestSupport.cpp
    images/WallpaperCacheTest.cpp
    images/WallpaperFormatsTest.cpp
    images/WallpaperPathTest.cpp
)
target_include_directories(images_tests PRIVATE images)
target_link_libraries(images_tests PRIVATE chimora_test_support chimora_images)
# JPEG XL test pictures are made with libjxl's encoder.
find_package(PkgConfig REQUIRED)
pkg_check_modules(TEST_JXL REQUIRED IMPORTED_TARGET libjxl)
target_link_libraries(images_tests PRIVATE PkgConfig::TEST_JXL)
# The exact reference blur is slow by nature; optimised it still checks the same sums.
set_source_files_properties(images/ImagesTestSupport.cpp PROPERTIES COMPILE_OPTIONS "-O2")
set_tests_properties(images_tests PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen)
