# SPDX-License-Identifier: MIT
# The blur against ImageMagick's, and the wallpaper cache miss and hit (run through images-bench.sh).
add_executable(images_bench ImagesBench.cpp)
target_link_libraries(images_bench PRIVATE chimora_images)
