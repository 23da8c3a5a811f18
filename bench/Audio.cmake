# SPDX-License-Identifier: MIT
# How long PlayAudio keeps its caller, and how soon a finished sound is released.
find_package(benchmark REQUIRED)
find_package(SFML 2.5 COMPONENTS audio REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(AUDIO_BENCH_SNDFILE REQUIRED IMPORTED_TARGET sndfile)

add_executable(audio_bench AudioBench.cpp)
# The half-second MIDI file the tests play too.
target_include_directories(audio_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
target_link_libraries(audio_bench PRIVATE chimora_audio sfml-audio PkgConfig::AUDIO_BENCH_SNDFILE benchmark::benchmark)
