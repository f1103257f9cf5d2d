# The two commands of the README. Both install what is missing first.
BUILD_DIR ?= build
EXAMPLE := assets/examples/chopin-prelude.musicxml

.PHONY: deps build test run bench clean

deps:
	scripts/install-deps

build: deps
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD_DIR)

test: build
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j 2

# Starts the desktop program; without a display, analyses the example on the command line.
run: build
	@if [ -n "$$DISPLAY" ] || [ -n "$$WAYLAND_DISPLAY" ]; then \
	  $(BUILD_DIR)/app/tonvale; \
	else \
	  echo "No display (neither DISPLAY nor WAYLAND_DISPLAY is set): analysing $(EXAMPLE) with tonvale-cli instead."; \
	  if $(BUILD_DIR)/cli/tonvale-cli --help | grep -q '^ *analyze '; then \
	    $(BUILD_DIR)/cli/tonvale-cli analyze $(EXAMPLE); \
	  else \
	    $(BUILD_DIR)/cli/tonvale-cli timeline $(EXAMPLE); \
	  fi; \
	fi

bench: build
	for b in $(BUILD_DIR)/bench/bench_*; do $$b || exit 1; done

clean:
	rm -rf $(BUILD_DIR)
