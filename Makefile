# make run    set up, build and start Quillary
# make test   set up, build and run every test layer
# make build  build the programs (build/quillary, build/quillary-automation, build/hostcmd, the
#             window tests' X tool), the type check and the scene gallery
# make bench  the benchmarks, side by side with their references (BENCHMARKS="library icon": only those)
# make format formats the C++ (clang-format) and TypeScript (Prettier) sources

SHELL := /bin/bash
JOBS ?= $(shell nproc)
# A Node.js that the set-up installed into the project (when the system's is too old) comes
# first for every step.
export PATH := $(CURDIR)/.node/bin:$(PATH)

.PHONY: all setup page interface configure programs programs-with-page host build run test bench format clean

all: build

setup:
	@scripts/setup.sh

# Each step of the interface runs only when its inputs changed since it last ran, so that a
# `make test` after `make build` neither rebuilds the page nor, through the embedded page,
# relinks the programs.
UI_SOURCES := $(shell find ui -type f -not -name '*.test.ts' -not -name '*.test.tsx' 2> /dev/null)
TS_SOURCES := $(shell find ui tests bench scripts -type f \( -name '*.ts' -o -name '*.tsx' \) 2> /dev/null) $(wildcard *.config.ts)
NODE_INPUTS := package.json package-lock.json tsconfig.json

# The page that the program embeds.
page: setup
	@$(MAKE) --no-print-directory dist/index.html

dist/index.html: $(UI_SOURCES) vite.config.ts $(NODE_INPUTS)
	npx vite build --logLevel warn

# The type check and the scene gallery that the tests and benchmarks open.
interface: page
	@$(MAKE) --no-print-directory -j 2 build/.typecheck dist-gallery/.built

build/.typecheck: $(TS_SOURCES) $(NODE_INPUTS)
	npx tsc -p tsconfig.json
	@mkdir -p build && touch $@

dist-gallery/.built: $(UI_SOURCES) vite.gallery.config.ts $(NODE_INPUTS)
	@if [ -f vite.gallery.config.ts ]; then npx vite build -c vite.gallery.config.ts --logLevel warn; fi
	@mkdir -p dist-gallery && touch $@

configure:
	cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null

# The programs alone, once the page is built. CMake's own make gets the cores, not a share of
# the make that called it.
programs:
	@$(MAKE) --no-print-directory configure
	MAKEFLAGS=--no-print-directory cmake --build build -j $(JOBS)

host: page
	@$(MAKE) --no-print-directory programs

programs-with-page: dist/index.html
	@$(MAKE) --no-print-directory programs

# Only the programs need the page; the type check and the gallery build beside them.
build: setup
	@$(MAKE) --no-print-directory -j 3 programs-with-page build/.typecheck dist-gallery/.built

# Builds only the program it starts.
run: page
	@$(MAKE) --no-print-directory configure
	cmake --build build -j $(JOBS) --target quillary
	./build/quillary

# Only the page and the scene gallery build before the tests: the programs, the host's test
# programs and the type check build inside the run (scripts/test-layers.sh), beside the layers
# that need none of them.
test: setup
	@$(MAKE) --no-print-directory -j 2 dist/index.html dist-gallery/.built
	@scripts/test.sh

bench: build
	@scripts/bench.sh $(BENCHMARKS)

format: setup
	@scripts/format.sh --write

clean:
	rm -rf build dist dist-gallery
