# Types of the compiled half of tonvale; tonvale/__init__.py exports what is public.
import os
from typing import Any, Dict, Iterable, List, Literal, Optional, Union, overload

import pandas

StrPath = Union[str, bytes, os.PathLike[str], os.PathLike[bytes]]
Event = Dict[str, Any]

class Error(ValueError): ...

class Analysis:
    @property
    def input(self) -> str: ...
    @property
    def events(self) -> List[Event]: ...
    def events_with_provenance(self) -> List[Event]: ...
    @property
    def listing(self) -> str: ...
    @property
    def review(self) -> str: ...
    @property
    def analysis_text(self) -> str: ...
    def explain(self, bar: int, beat: Optional[int] = None) -> List[Dict[str, Any]]: ...
    @overload
    def annotate(
        self,
        out: None = None,
        *,
        part: Optional[str] = None,
        strength: bool = False,
        non_drive: bool = False,
        numerals: bool = False,
    ) -> bytes: ...
    @overload
    def annotate(
        self,
        out: StrPath,
        *,
        part: Optional[str] = None,
        strength: bool = False,
        non_drive: bool = False,
        numerals: bool = False,
    ) -> None: ...
    @overload
    def pdf(
        self,
        out: None = None,
        *,
        resolutions: bool = False,
        entropy: bool = False,
        color: bool = True,
    ) -> bytes: ...
    @overload
    def pdf(
        self,
        out: StrPath,
        *,
        resolutions: bool = False,
        entropy: bool = False,
        color: bool = True,
    ) -> None: ...
    def timeline(self) -> Dict[str, Any]: ...
    @overload
    def report(self, json: Literal[False] = False) -> str: ...
    @overload
    def report(self, json: Literal[True]) -> Dict[str, Any]: ...
    def to_pandas(self) -> pandas.DataFrame: ...
    def __len__(self) -> int: ...

def analyze(
    path: StrPath,
    *,
    mode: Optional[Literal["event", "time_segment"]] = None,
    segment_size: Optional[Literal["half_beats", "beats", "bars"]] = None,
    triads: Optional[bool] = None,
    anacrusis: Optional[bool] = None,
    arpeggio: Optional[bool] = None,
    neighbour: Optional[bool] = None,
    keep_repeats: Optional[bool] = None,
    non_drive: Optional[bool] = None,
    min_duration: Optional[float] = None,
    pedal: Optional[
        Literal["Off", "Every Beat", "Strong Beats", "Half Bar", "Every Bar", "Auto"]
    ] = None,
    sensitivity: Optional[Literal[1, 2, 3, 5, 7]] = None,
    preset: Optional[StrPath] = None,
    functions: Optional[bool] = None,
    bars_as_printed: Optional[bool] = None,
    names_as_written: Optional[bool] = None,
) -> Analysis: ...
def run_corpus(
    roots: Iterable[StrPath],
    out: StrPath,
    jobs: Optional[int] = None,
    *,
    mode: Optional[Literal["event", "time_segment"]] = None,
    segment_size: Optional[Literal["half_beats", "beats", "bars"]] = None,
    triads: Optional[bool] = None,
    anacrusis: Optional[bool] = None,
    arpeggio: Optional[bool] = None,
    neighbour: Optional[bool] = None,
    keep_repeats: Optional[bool] = None,
    non_drive: Optional[bool] = None,
    min_duration: Optional[float] = None,
    pedal: Optional[
        Literal["Off", "Every Beat", "Strong Beats", "Half Bar", "Every Bar", "Auto"]
    ] = None,
    sensitivity: Optional[Literal[1, 2, 3, 5, 7]] = None,
    preset: Optional[StrPath] = None,
    functions: Optional[bool] = None,
) -> None: ...
